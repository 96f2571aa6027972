#pragma once
#include "engine/render/PictureLoader.hpp"
#include "engine/render/Texture.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

    // Starts decoding, off the main thread, the pack's pictures whose names
    // start with one of `prefixes` ("View_5_" for phase 5) and that are not cached
    // yet, so the scene that asks for them next opens without decoding.
    // Replaces an earlier wish. addImage() takes a decoded picture (waiting
    // for it when it is being decoded), so what a scene gets and logs is the
    // same as when it decodes in place, whenever the loader gets there.
    void preloadPrefixes(const std::vector<std::string>& prefixes);
    // `addToWishes`: after what is already wished for, keeping it.
    void preload(const std::vector<std::string>& fileNames, bool addToWishes = false);
    PictureLoader& loader() { return m_loader; }

private:
    void touch(const std::string& key) { m_lastUse[key] = ++m_clock; }

    std::unordered_map<std::string, Texture::Ptr> m_textures;
    std::unordered_map<std::string, uint64_t> m_lastUse;
    uint64_t m_clock = 0;
    size_t m_spare = size_t(32) << 20;
    // Files that exist but could not be read; asked again only after a purge,
    // so a broken picture logs once instead of every time a sprite wants it.
    std::unordered_set<std::string> m_failed;
    PictureLoader m_loader; // last: its thread stops before the maps go
};

} // namespace eng
