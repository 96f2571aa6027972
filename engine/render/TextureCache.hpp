#pragma once
#include "engine/render/Texture.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

// Textures by file name, found through the asset search path. One cache per
// process, owned by the render module: hosts and fixtures shut it down with
// the rest of their services.
class TextureCache {
public:
    // Made on first use.
    static TextureCache& shared();
    // Drops the shared cache (every texture and every remembered failure).
    static void shutdown();

    // A missing or unreadable file logs one line and yields nullptr (a sprite
    // made from it is empty, 0 x 0).
    Texture::Ptr addImage(const std::string& fileName);
    Texture::Ptr get(const std::string& fileName) const;
    void addTexture(const std::string& key, Texture::Ptr texture);
    void removeTexture(const std::string& key);
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }

private:
    std::unordered_map<std::string, Texture::Ptr> m_textures;
    // Files that exist but could not be read; asked again only after a purge,
    // so a broken picture logs once instead of every time a sprite wants it.
    std::unordered_set<std::string> m_failed;
};

} // namespace eng
