#pragma once
// Decodes the pictures the next scene will ask for on a thread of its own,
// so opening the scene takes decoded images instead of decoding PNGs in the
// frame of the tap. Owned by the texture cache.
#include "engine/core/AheadLoader.hpp"
#include "engine/render/Image.hpp"

namespace eng {

class PictureLoader : public AheadLoader<Image> {
public:
    using Decoded = Done; // value: empty when the file could not be read

    PictureLoader();
    // Bytes of the decoded pictures that wait to be taken.
    size_t readyBytes() const;
};

} // namespace eng
