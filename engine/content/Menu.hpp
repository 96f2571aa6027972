#pragma once
// Buttons made of images. A press shows the selected image; a release inside
// the pressed item activates it.
#include "engine/content/Sprite.hpp"

#include <functional>

namespace eng {

class MenuItemImage : public Sprite {
public:
    using Callback = std::function<void(MenuItemImage* sender)>;
    static std::shared_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                 Callback cb);
    MenuItemImage();
    const char* typeName() const override { return "MenuItemImage"; }

    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setCallback(Callback cb) { m_callback = std::move(cb); }
    void setEnabled(bool e);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    void selected();
    void unselected();
    void activate();

private:
    Texture::Ptr m_normal, m_selectedTex;
    std::string m_normalFile, m_selectedFile;
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

// Holds menu items; its one-by-one listener claims a touch that lands on a
// visible, enabled item (the last added wins when items overlap).
class Menu : public Node {
public:
    static std::shared_ptr<Menu> create();
    Menu();
    const char* typeName() const override { return "Menu"; }
    void addItem(const std::shared_ptr<MenuItemImage>& item, int z = 0, int tag = kInvalidTag);
    void setEnabled(bool e);
    bool isEnabled() const { return m_enabled; }
    // Lays the items out in one row centred on the menu's origin, `padding`
    // points between neighbours (scaled widths).
    void alignItemsHorizontallyWithPadding(float padding);
    void onEnter() override;
    void cleanup() override;

private:
    MenuItemImage* itemAt(Vec2 world) const;
    void release(Vec2 world, bool activate);
    bool m_enabled = true;
    // Weak: the pressed item may be removed while the finger is down.
    std::weak_ptr<MenuItemImage> m_pressed;
    bool m_listenerAdded = false;
};

} // namespace eng
