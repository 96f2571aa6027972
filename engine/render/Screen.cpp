#include "engine/render/Screen.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/render/SceneRender.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace eng {

namespace {

// Repaints go by tiles: a few boxes per frame instead of one per changed call.
constexpr int kTile = 32;

bool sameDraw(const DrawCommand& a, const DrawCommand& b) {
    return a.hash == b.hash && a.key == b.key;
}

// Indices into `seq` of one longest strictly increasing subsequence.
std::vector<int> longestIncreasing(const std::vector<int>& seq) {
    std::vector<int> tailAt, parent(seq.size(), -1);
    for (int i = 0; i < int(seq.size()); ++i) {
        auto it = std::lower_bound(tailAt.begin(), tailAt.end(), seq[size_t(i)],
                                   [&](int at, int value) { return seq[size_t(at)] < value; });
        if (it != tailAt.begin()) parent[size_t(i)] = *(it - 1);
        if (it == tailAt.end())
            tailAt.push_back(i);
        else
            *it = i;
    }
    std::vector<int> out;
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = parent[size_t(i)]) out.push_back(i);
    std::reverse(out.begin(), out.end());
    return out;
}

// A last fill over the whole buffer: a fade's veil, or a dimming layer. What
// lies under it is kept apart, so a veil that changes every frame repaints only
// what changed under it, then lays itself over a copy.
bool isVeil(const DrawCommand& c, const PixelBox& whole) {
    return c.kind == DrawCommand::Kind::Fill && c.bounds.contains(whole);
}

void copyBox(const Image& from, Image& to, const PixelBox& box) {
    const size_t row = size_t(from.width()) * 4;
    for (int y = box.y0; y < box.y1; ++y) {
        const size_t at = size_t(y) * row + size_t(box.x0) * 4;
        std::memcpy(to.data() + at, from.data() + at, size_t(box.x1 - box.x0) * 4);
    }
}

} // namespace

// The buffer under a veil is made (and touched) with the screen, not in the
// first frame of the first fade.
Screen::Screen(int width, int height)
    : m_buffer(std::max(width, 1), std::max(height, 1), Color4B::BLACK),
      m_under(m_buffer.width(), m_buffer.height(), Color4B::BLACK) {}

const std::vector<PixelBox>& Screen::update(Director& director) {
    m_next.reset();
    {
        Renderer recorder(m_buffer, m_next);
        drawScene(director, recorder, Size(float(m_buffer.width()), float(m_buffer.height())));
    }
    m_dirty.clear();
    const PixelBox whole{0, 0, m_buffer.width(), m_buffer.height()};
    std::optional<DrawCommand> veil;
    if (!m_partial) {
        m_veiled = false; // the full redraw paints the veil with the rest, as it always did
    } else if (!m_next.commands.empty() && isVeil(m_next.commands.back(), whole)) {
        veil = m_next.commands.back();
        m_next.commands.pop_back();
        if (!m_veiled) {
            // The last frame's pixels are what lies under the new veil.
            copyBox(m_buffer, m_under, whole);
        }
    }
    // While a veil is up (or just went), the frame's other calls paint under it.
    Image& target = veil || m_veiled ? m_under : m_buffer;
    if (!m_valid || !m_partial || m_next.clearColor != m_last.clearColor) {
        m_dirty.push_back(whole);
    } else {
        findChanges();
        // Changed boxes -> tiles -> a few disjoint boxes (runs of tiles per
        // row, stacked while the runs line up).
        const int tw = (whole.x1 + kTile - 1) / kTile, th = (whole.y1 + kTile - 1) / kTile;
        m_tiles.assign(size_t(tw) * size_t(th), 0);
        bool any = false;
        for (const PixelBox& b0 : m_changed) {
            const PixelBox b = b0.intersection(whole);
            if (b.empty()) continue;
            any = true;
            for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ++ty)
                for (int tx = b.x0 / kTile; tx <= (b.x1 - 1) / kTile; ++tx) m_tiles[size_t(ty * tw + tx)] = 1;
        }
        if (any) {
            std::vector<size_t> open, still; // indices into m_dirty that end at the row above
            for (int ty = 0; ty < th; ++ty) {
                still.clear();
                for (int tx = 0; tx < tw;) {
                    if (!m_tiles[size_t(ty * tw + tx)]) {
                        ++tx;
                        continue;
                    }
                    int end = tx;
                    while (end < tw && m_tiles[size_t(ty * tw + end)]) ++end;
                    const int x0 = tx * kTile, x1 = std::min(end * kTile, whole.x1);
                    const int y1 = std::min((ty + 1) * kTile, whole.y1);
                    auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
                        return m_dirty[i].x0 == x0 && m_dirty[i].x1 == x1;
                    });
                    if (above != open.end()) {
                        m_dirty[*above].y1 = y1;
                        still.push_back(*above);
                    } else {
                        m_dirty.push_back({x0, ty * kTile, x1, y1});
                        still.push_back(m_dirty.size() - 1);
                    }
                    tx = end;
                }
                open.swap(still);
            }
        }
    }
    m_painted = 0;
    m_replayed = 0;
    for (const PixelBox& box : m_dirty) paint(box, target);
    std::swap(m_last, m_next);
    m_valid = true;
    if (veil) {
        // The veil over what changed under it, or over everything when it changed itself.
        if (!m_veiled || !m_lastVeil || !sameDraw(*m_lastVeil, *veil)) m_dirty.assign(1, whole);
        Renderer r(m_buffer);
        for (const PixelBox& box : m_dirty) {
            copyBox(m_under, m_buffer, box);
            r.setBaseClip(box);
            r.replay(*veil);
            ++m_replayed;
        }
        m_lastVeil = *veil;
        m_veiled = true;
    } else if (m_veiled) {
        // The veil went: the pixels under it are the frame.
        std::swap(m_buffer, m_under);
        m_dirty.assign(1, whole);
        m_veiled = false;
        m_lastVeil.reset();
    }
    return m_dirty;
}

void Screen::findChanges() {
    m_changed.clear();
    const auto& olds = m_last.commands;
    const auto& news = m_next.commands;
    // Most frames share a long run of calls at both ends (often all of them).
    size_t head = 0;
    while (head < olds.size() && head < news.size() && olds[head].kind == news[head].kind &&
           (!olds[head].draws() || sameDraw(olds[head], news[head])))
        ++head;
    size_t tailOld = olds.size(), tailNew = news.size();
    while (tailOld > head && tailNew > head && olds[tailOld - 1].kind == news[tailNew - 1].kind &&
           (!olds[tailOld - 1].draws() || sameDraw(olds[tailOld - 1], news[tailNew - 1])))
        --tailOld, --tailNew;
    if (head == tailOld && head == tailNew) return;

    // In between: a draw that has an equal one in the other frame, in the
    // same order relative to the other kept draws, left its pixels as they
    // were. Everything else changed where it was and where it is.
    std::unordered_map<uint64_t, std::vector<size_t>> byHash;
    for (size_t i = head; i < tailOld; ++i)
        if (olds[i].draws()) byHash[olds[i].hash].push_back(i);
    std::vector<char> oldUsed(olds.size(), 0);
    std::vector<int> matchOld;  // old index for each matched new draw, in new order
    std::vector<size_t> newIdx; // the new draw for each entry of matchOld
    for (size_t j = head; j < tailNew; ++j) {
        const DrawCommand& c = news[j];
        if (!c.draws()) continue;
        bool found = false;
        if (auto it = byHash.find(c.hash); it != byHash.end())
            for (size_t i : it->second)
                if (!oldUsed[i] && sameDraw(olds[i], c)) {
                    oldUsed[i] = 1;
                    matchOld.push_back(int(i));
                    newIdx.push_back(j);
                    found = true;
                    break;
                }
        if (!found) m_changed.push_back(c.bounds);
    }
    std::vector<char> kept(matchOld.size(), 0);
    for (int k : longestIncreasing(matchOld)) kept[size_t(k)] = 1;
    for (size_t k = 0; k < matchOld.size(); ++k)
        if (!kept[k]) {
            m_changed.push_back(news[newIdx[k]].bounds);
            m_changed.push_back(olds[size_t(matchOld[k])].bounds);
        }
    for (size_t i = head; i < tailOld; ++i)
        if (olds[i].draws() && !oldUsed[i]) m_changed.push_back(olds[i].bounds);
}

void Screen::paint(const PixelBox& box, Image& target) {
    const auto& cmds = m_next.commands;
    // The last draw that overwrites the whole box hides everything under it,
    // the clear included.
    size_t start = 0;
    bool covered = false;
    for (size_t i = cmds.size(); i-- > 0;)
        if (cmds[i].draws() && cmds[i].cover.contains(box) && !cmds[i].cover.empty()) {
            start = i;
            covered = true;
            break;
        }
    Renderer r(target);
    r.setBaseClip(box);
    if (!covered) r.clear(m_next.clearColor);
    for (size_t i = 0; i < cmds.size(); ++i) {
        const DrawCommand& c = cmds[i];
        if (!c.draws()) {
            r.replay(c); // clips nest as they did
        } else if (i >= start && c.bounds.intersects(box)) {
            r.replay(c);
            ++m_replayed;
        }
    }
    m_painted += box.area();
}

} // namespace eng
