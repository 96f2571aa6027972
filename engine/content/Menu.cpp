/*
 * Runs menus of image buttons from touches. On entering a scene a menu adds one touch listener; a
 * touch that begins on a visible, enabled item makes it the pressed item, moving switches between
 * its two pictures, and lifting runs its callback if the finger is still on it. Menu finds items
 * and tracks the press, while each item holds its pictures, flags and callback. The pressed item
 * is held weakly, so one that is destroyed during a touch simply ends the press.
 */
#include "engine/content/Menu.hpp"

#include "engine/content/ScrollView.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/render/TextureCache.hpp"

#include <cmath>

namespace eng {

namespace {

Texture::Ptr loadImage(const std::string& file) {
    // An empty name means no picture on purpose, so the cache is not asked.
    if (file.empty()) return nullptr;
    return TextureCache::shared().addImage(file); // logs a missing file
}

// A touch only reaches what the child can see: nothing hidden, nothing
// scrolled out of a clipping scroll view.
bool shownOnScreen(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The point is tested in each scroll view's own space, so with nested views it must lie inside
// every clipping one.
bool insideClips(const Node* n, Vec2 world) {
    for (; n; n = n->getParent()) {
        auto* sv = dynamic_cast<const ScrollView*>(n);
        if (!sv || !sv->isClippingEnabled()) continue;
        Size v = sv->getViewSize();
        if (!Rect(0, 0, v.width, v.height).containsPoint(sv->convertToNodeSpace(world))) return false;
    }
    return true;
}

} // namespace

// --- MenuItemImage ---------------------------------------------------------------

MenuItemImage::MenuItemImage() = default;

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     Callback cb) {
    auto item = std::make_shared<MenuItemImage>();
    item->m_callback = std::move(cb);
    item->m_selectedFile = selected;
    item->m_selectedTex = loadImage(selected);
    item->setNormalImage(normal);
    return item;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    m_normalFile = file;
    m_normal = loadImage(file);
    // While the selected picture is showing, the new normal one is only stored and appears on
    // unselected. A missing image empties the size too, so the item has no area left to touch.
    if (!m_selected || !m_selectedTex) {
        if (m_normal) {
            setTexture(m_normal);
        } else {
            m_texture.reset();
            m_rect = Rect();
            setContentSize(Size());
        }
        m_fileName = file;
    }
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    m_selectedFile = file;
    m_selectedTex = loadImage(file);
    // Runs selected again to show the new picture at once; if it failed to load, the current one
    // stays.
    if (m_selected) selected();
}

void MenuItemImage::setEnabled(bool e) {
    m_enabled = e;
    if (!e && m_selected) unselected();
}

// Without a selected picture only the flag changes and the item keeps its look.
void MenuItemImage::selected() {
    m_selected = true;
    if (m_selectedTex) {
        setTexture(m_selectedTex);
        m_fileName = m_selectedFile;
    }
}

void MenuItemImage::unselected() {
    m_selected = false;
    if (m_normal) {
        setTexture(m_normal);
    } else {
        m_texture.reset();
        m_rect = Rect();
        setContentSize(Size());
    }
    m_fileName = m_normalFile;
}

void MenuItemImage::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove this item (or the whole menu); keep it alive.
    auto keep = shared_from_this();
    // Runs a copy, so a callback that replaces m_callback does not destroy the function being
    // executed.
    Callback cb = m_callback;
    cb(this);
}

// --- Menu --------------------------------------------------------------------------

Menu::Menu() = default;

std::shared_ptr<Menu> Menu::create() {
    return std::make_shared<Menu>();
}

void Menu::addItem(const std::shared_ptr<MenuItemImage>& item, int z, int tag) {
    if (!item) return;
    if (tag == kInvalidTag)
        addChild(item, z);
    else
        addChild(item, z, tag);
}

void Menu::setEnabled(bool e) {
    m_enabled = e;
    if (!e) {
        if (auto item = m_pressed.lock()) item->unselected();
        m_pressed.reset();
    }
}

// Centres the row on x = 0, counting every child, hidden ones too. Two items 100 wide with padding
// 20 take 220, start at -110 and, anchored in the middle, sit at -60 and 60. The scale is taken
// without its sign so a mirrored item keeps its width.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& items = getChildren();
    if (items.empty()) return;
    float total = padding * float(items.size() - 1);
    for (const auto& c : items) total += c->getContentSize().width * std::abs(c->getScaleX());
    float x = -total * 0.5f;
    for (const auto& c : items) {
        float w = c->getContentSize().width * std::abs(c->getScaleX());
        c->setPosition(x + w * c->getAnchorPoint().x, 0.f);
        x += w + padding;
    }
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    const Vec2 local = convertToNodeSpace(world);
    const auto& items = getChildren();
    // Topmost first: the reverse of the draw order.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        // Hidden and disabled items are passed over, so they do not block an item beneath them.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::release(Vec2 world, bool activate) {
    auto item = m_pressed.lock();
    // Cleared before the callback can run, so the menu no longer counts as pressed during it. The
    // local pointer keeps the item alive.
    m_pressed.reset();
    if (!item) return;
    item->unselected();
    if (activate && m_enabled && item->isEnabled() && shownOnScreen(this) &&
        insideClips(getParent(), world) && itemAt(world) == item.get())
        item->activate();
}

void Menu::onEnter() {
    Node::onEnter();
    // Entering again without a cleanup must not add a second listener.
    if (m_listenerAdded) return;
    m_listenerAdded = true;
    auto listener = TouchOneByOneListener::create();
    // A button press belongs to the button.
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](Touch* t) {
        // While one item is pressed, a second finger is refused, so m_pressed belongs to one
        // touch.
        if (!m_enabled || !shownOnScreen(this) || !m_pressed.expired()) return false;
        if (!insideClips(getParent(), t->getLocation())) return false;
        MenuItemImage* item = itemAt(t->getLocation());
        if (!item) return false;
        m_pressed = std::static_pointer_cast<MenuItemImage>(item->shared_from_this());
        item->selected();
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        auto item = m_pressed.lock();
        if (!item) return;
        // The picture follows the finger in and out of the pressed item.
        bool inside = m_enabled && item->isEnabled() && itemAt(t->getLocation()) == item.get();
        if (inside && !item->isSelected())
            item->selected();
        else if (!inside && item->isSelected())
            item->unselected();
    };
    listener->onTouchEnded = [this](Touch* t) {
        // The callback may drop the last other reference to this menu, which must outlast release.
        auto keep = shared_from_this();
        release(t->getLocation(), true);
    };
    listener->onTouchCancelled = [this](Touch* t) { release(t->getLocation(), false); };
    addEventListener(listener);
}

void Menu::cleanup() {
    Node::cleanup();
    // Lets the next onEnter add a listener again.
    m_listenerAdded = false;
    m_pressed.reset();
}

} // namespace eng
