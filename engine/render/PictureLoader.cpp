/*
 * Plugs Image::loadFile() into the ahead-of-time loader and adds up the pixel bytes of pictures
 * waiting ready.
 */
#include "engine/render/PictureLoader.hpp"

namespace eng {

PictureLoader::PictureLoader()
    : AheadLoader<Image>([](const Wanted& file) { return Image::loadFile(file.path); }) {}

size_t PictureLoader::readyBytes() const {
    size_t bytes = 0;
    forEachReady([&](const Image& image) { bytes += image.byteSize(); });
    return bytes;
}

} // namespace eng
