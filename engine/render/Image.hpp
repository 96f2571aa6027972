#pragma once
// A CPU picture: RGBA8888, premultiplied alpha, top row first.
#include "engine/core/Math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color4B fill = Color4B::TRANSPARENT);
    Image(const Image&) = default;
    Image(Image&&) noexcept = default;
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;
    // A large picture's memory is given back on a thread of its own: handing
    // megabytes back to the system would otherwise stall the frame that drops
    // a scene's pictures.
    ~Image() { retire(); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    // Bytes r, g, b, a per pixel, premultiplied, row-major from the top row.
    uint8_t* data() { return m_pixels.data(); }
    const uint8_t* data() const { return m_pixels.data(); }
    size_t byteSize() const { return m_pixels.size(); }

    // Out-of-range reads give transparent black; out-of-range writes do nothing.
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B premultiplied);
    void fill(Color4B premultiplied);

    // Loads a PNG from a full path (the common 8-bit RGBA layout through our
    // own inflate path, every other layout through libpng). A file that is
    // not a PNG, or whose header asks for too large a picture, is refused
    // before decoding. On failure logs one line naming the file and the
    // reason and returns an empty image.
    static Image loadFile(const std::string& path);
    static Image loadMemory(const void* bytes, size_t size, const std::string& nameForLog);
    // Saves as PNG with alpha (un-premultiplied), replacing the file only
    // once the new one is complete on disk. Returns false and logs one line
    // on failure; the previous file is then untouched.
    bool savePng(const std::string& path) const;

    // Sizes a picture may have: far beyond any the game draws, but a hostile
    // header cannot ask for gigabytes.
    static bool sizeAllowed(int width, int height);

    static Color4B premultiply(Color4B straight);
    static Color4B unpremultiply(Color4B premultiplied);

private:
    // Leaves new bytes uninitialised: every constructor writes all of them
    // (a fill or a decoder), so zeroing first would be a wasted pass.
    template <class T> struct UninitAllocator : std::allocator<T> {
        template <class U> struct rebind { using other = UninitAllocator<U>; };
        UninitAllocator() = default;
        template <class U> UninitAllocator(const UninitAllocator<U>&) noexcept {}
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... Args> void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    struct Unfilled {};
    // Pixels left for the decoder to write, with `slack` spare bytes at the
    // end for its work (trimmed off with trimSlack()).
    Image(int width, int height, Unfilled, size_t slack = 0);
    void trimSlack() { m_pixels.resize(size_t(m_width) * size_t(m_height) * 4); }
    friend class PngDecoder;
    void retire() noexcept;

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t, UninitAllocator<uint8_t>> m_pixels;
};

} // namespace eng
