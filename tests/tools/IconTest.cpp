// The program's icon as the kit writes it: every size of the hicolor tree, a
// rounded tile (transparent corners, solid middle), and an SVG of the same
// drawing that a desktop can read.
#include "PackSupport.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace sdtest;

namespace {

TEST(Icon, EverySizeIsASquareTileAndTheSvgIsTheSameDrawing) {
    TempDir t("icons");
    ASSERT_EQ(runKit({"--icons", t.path()}, t.path() + "/icons.log"), 0) << slurp(t.path() + "/icons.log");
    for (int size : {48, 64, 96, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        Picture p = loadPng(t.path() + "/hicolor/" + n + "x" + n + "/apps/schoolday.png");
        ASSERT_EQ(p.w, size) << n;
        ASSERT_EQ(p.h, size) << n;
        EXPECT_EQ(p.at(0, 0)[3], 0) << n << ": the corner is outside the rounded tile";
        EXPECT_EQ(p.at(size - 1, size - 1)[3], 0) << n;
        EXPECT_EQ(p.at(size / 2, size / 2)[3], 255) << n;
        EXPECT_EQ(p.at(size / 2, size / 10)[3], 255) << n; // the sky reaches the top
    }
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file((t.path() + "/hicolor/scalable/apps/schoolday.svg").c_str()));
    pugi::xml_node root = svg.child("svg");
    EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 512 512");
    size_t paths = 0;
    for (pugi::xml_node path : root.children("path")) {
        ++paths;
        std::string d = path.attribute("d").value();
        EXPECT_EQ(d.front(), 'M');
        // Every gradient it refers to is defined.
        std::string fill = path.attribute("fill").value();
        if (fill.rfind("url(#", 0) == 0) {
            std::string id = fill.substr(5, fill.size() - 6);
            EXPECT_TRUE(root.child("defs").find_child_by_attribute("id", id.c_str())) << id;
        }
    }
    EXPECT_GE(paths, 10u);
}

} // namespace
