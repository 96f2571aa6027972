/*
 * Keeps one shared texture per key. addImage answers from the map or from the set of known
 * failures, and only then resolves a path and takes pixels from the background loader or decodes
 * them in place. The preload calls feed that loader with names the cache has no answer for yet.
 * Each use stamps a key with a rising clock, and removeUnusedTextures evicts by those stamps.
 */
#include "engine/render/TextureCache.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

namespace {
std::unique_ptr<TextureCache> g_cache;
} // namespace

TextureCache& TextureCache::shared() {
    if (!g_cache) g_cache = std::make_unique<TextureCache>();
    return *g_cache;
}

void TextureCache::shutdown() {
    g_cache.reset();
}

Texture::Ptr TextureCache::addImage(const std::string& fileName) {
    if (auto it = m_textures.find(fileName); it != m_textures.end()) {
        touch(fileName);
        return it->second;
    }
    // A file that failed to decode yields null with no new log line until removeTexture,
    // addTexture, removeAllTextures or shutdown forgets the failure.
    if (m_failed.count(fileName)) return nullptr;
    const std::string path = Files::get().fullPath(fileName);
    if (path.empty()) {
        // Not remembered as failed: the file may appear later (an override folder).
        m_loader.take(fileName, path); // what was decoded before it went is stale
        logOnce(LogKind::MissingAsset, "missing asset \"" + fileName + "\": not found");
        return nullptr;
    }
    Image img;
    if (std::optional<PictureLoader::Decoded> ready = m_loader.take(fileName, path)) {
        ThreadLogCapture::replay(ready->log); // why it failed, from the main thread
        img = std::move(ready->value);
    } else {
        img = Image::loadFile(path); // logs why it failed
    }
    if (img.empty()) {
        m_failed.insert(fileName);
        return nullptr;
    }
    auto tex = Texture::fromImage(std::move(img), fileName);
    m_textures.emplace(fileName, tex);
    touch(fileName);
    return tex;
}

// Neither loads a picture nor stamps a use, so a lookup here does not by itself postpone eviction.
Texture::Ptr TextureCache::get(const std::string& fileName) const {
    auto it = m_textures.find(fileName);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& key, Texture::Ptr texture) {
    if (!texture) return;
    // A stale failure would stay hidden while this texture is cached, then make addImage return
    // null once it is evicted.
    m_failed.erase(key);
    m_textures[key] = std::move(texture);
    touch(key);
}

void TextureCache::removeTexture(const std::string& key) {
    // Holders of the pointer keep their texture alive; the next addImage for the key loads a
    // separate one.
    m_textures.erase(key);
    m_lastUse.erase(key);
    m_failed.erase(key);
}

void TextureCache::preloadPrefixes(const std::vector<std::string>& prefixes) {
    // Without a loader thread nothing is queued, and addImage decodes in place.
    if constexpr (!PictureLoader::kThreaded) return;
    std::vector<std::string> names;
    for (const std::string& prefix : prefixes) {
        std::vector<std::string> more = Files::get().namesStartingWith(prefix, ".png");
        names.insert(names.end(), more.begin(), more.end());
    }
    preload(names);
}

void TextureCache::preload(const std::vector<std::string>& fileNames, bool addToWishes) {
    if constexpr (!PictureLoader::kThreaded) return;
    std::vector<PictureLoader::Wanted> wanted;
    for (const std::string& name : fileNames) {
        if (m_textures.count(name) || m_failed.count(name)) continue;
        // A missing file is left to addImage, which logs it when it is asked for.
        std::string path = Files::get().locate(name);
        if (!path.empty()) wanted.push_back({name, std::move(path)});
    }
    if (addToWishes)
        m_loader.add(std::move(wanted));
    else
        m_loader.want(std::move(wanted));
}

void TextureCache::removeAllTextures() {
    m_loader.clear();
    m_textures.clear();
    m_lastUse.clear();
    m_failed.clear();
}

size_t TextureCache::removeUnusedTextures(size_t keepBytes) {
    struct Unused {
        uint64_t lastUse;
        size_t bytes;
        const std::string* key;
    };
    std::vector<Unused> unused;
    size_t unusedBytes = 0;
    const uint64_t now = ++m_clock;
    for (auto& [key, tex] : m_textures) {
        // A count of one is the map's own reference, so a higher one means somebody else still
        // holds the texture.
        if (tex.use_count() > 1) {
            m_lastUse[key] = now; // shown: as recent as can be
            continue;
        }
        // The key pointer stays good while other entries are erased, since unordered_map does not
        // move its elements.
        unused.push_back({m_lastUse[key], tex->image().byteSize(), &key});
        unusedBytes += unused.back().bytes;
    }
    std::sort(unused.begin(), unused.end(),
              [](const Unused& a, const Unused& b) { return a.lastUse < b.lastUse; });
    size_t n = 0;
    for (const Unused& u : unused) {
        // With unused pictures of 30, 20 and 10 bytes, oldest first, and keepBytes 32, the total
        // of 60 drops to 30 after the first eviction and the loop stops, returning 1.
        if (unusedBytes <= keepBytes) break;
        unusedBytes -= u.bytes;
        // Copied because erasing the map entry destroys the string that u.key points to.
        const std::string key = *u.key;
        m_lastUse.erase(key);
        m_textures.erase(key);
        ++n;
    }
    return n;
}

} // namespace eng
