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
    // Drops pictures nothing but the cache holds, least recently used first,
    // until those left unused take at most `keepBytes` (0: drops them all);
    // returns how many went. Hosts call it when a scene change is over.
    size_t removeUnusedTextures(size_t keepBytes = 0);
    // How much of pictures no scene shows the hosts keep for a scene that
    // comes back (the map between phases), so it opens without decoding.
    void setSpareBytes(size_t bytes) { m_spare = bytes; }
    size_t spareBytes() const { return m_spare; }
    size_t size() const { return m_textures.size(); }

private:
    void touch(const std::string& key) { m_lastUse[key] = ++m_clock; }

    std::unordered_map<std::string, Texture::Ptr> m_textures;
    std::unordered_map<std::string, uint64_t> m_lastUse;
    uint64_t m_clock = 0;
    size_t m_spare = size_t(32) << 20;
    // Files that exist but could not be read; asked again only after a purge,
    // so a broken picture logs once instead of every time a sprite wants it.
    std::unordered_set<std::string> m_failed;
};

} // namespace eng
