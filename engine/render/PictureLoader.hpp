#pragma once
// Decodes the pictures the next scene will ask for on a thread of its own,
// so opening the scene takes decoded images instead of decoding PNGs in the
// frame of the tap. Owned by the texture cache; everything but the worker
// runs on the main thread. Where there are no threads (a browser build
// without them) nothing is decoded ahead and the cache decodes in place.
#include "engine/core/Log.hpp"
#include "engine/render/Image.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SD_PICTURE_THREAD 0
#else
#define SD_PICTURE_THREAD 1
#endif

namespace eng {

class PictureLoader {
public:
    struct Decoded {
        Image image;                 // empty when the file could not be read
        std::vector<LoggedLine> log; // what decoding it would have logged
    };
    struct Wanted {
        std::string name;
        std::string path;
    };

    PictureLoader() = default;
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    static constexpr bool kThreaded = SD_PICTURE_THREAD != 0;

    // The pictures to decode next, in order. Replaces what was still waiting,
    // and forgets decoded pictures that are not in the list (a scene change
    // before the load ended).
    void want(std::vector<Wanted> pictures);
    // The picture `name` decoded from `path`: waits while the worker is on it;
    // nothing when it was never wanted, is still waiting its turn (taken out
    // of the queue: the caller decodes it now) or came from another path.
    std::optional<Decoded> take(const std::string& name, const std::string& path);
    // Waits until the worker has nothing left to do.
    void finish();
    // Forgets everything waiting and decoded.
    void clear();
    // How many decoded pictures wait to be taken, and their bytes.
    size_t readyCount() const;
    size_t readyBytes() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Wanted> m_queue;
    std::string m_busy;                                                       // the name being decoded, or ""
    std::unordered_map<std::string, std::pair<std::string, Decoded>> m_ready; // name -> path, picture
    std::thread m_worker;
    bool m_stop = false;
};

} // namespace eng
