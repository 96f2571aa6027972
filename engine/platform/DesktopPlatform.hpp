#pragma once
// Platform calls on a desktop: a yes/no dialog to confirm leaving, photos
// shared into the user's pictures folder, addresses handed to xdg-open.
#include "engine/platform/Platform.hpp"

#include <string>
#include <vector>

struct SDL_Window;

namespace eng {

class DesktopPlatform : public Platform {
public:
    // Dialogs are shown only while a window is attached (never in tests).
    void setWindow(SDL_Window* window) { m_window = window; }
    SDL_Window* window() const { return m_window; }
    bool reachesOutside() const override { return true; }

    // Starts argv[0] (looked up in PATH) detached from us, without a shell.
    // False, with a log line, when it could not be started.
    static bool spawnDetached(const std::vector<std::string>& argv);
    // Runs argv and returns what it printed on stdout, or "" on failure.
    static std::string runForOutput(const std::vector<std::string>& argv);
    // The user's pictures folder (xdg-user-dir PICTURES, else ~/Pictures).
    static std::string picturesDir();
    // Copies `photo` into `dir` under a timestamped name; returns the new path or "".
    static std::string savePhotoCopy(const std::string& photo, const std::string& dir);

protected:
    void perform(const std::string& name, const std::string& arg) override;

private:
    void confirmExit();
    void sharePhoto(const std::string& path);

    SDL_Window* m_window = nullptr;
};

} // namespace eng
