#pragma once
// Calls out of the game to the platform (exit confirmation, busy indicator,
// share sheet, web addresses, advertising). Every call is recorded so that
// headless runs and tests can inspect it (`bridge` command).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Platform {
public:
    virtual ~Platform() = default;
    static Platform& get();
    static void install(std::unique_ptr<Platform> p);

    // Records "name" or "name arg", then does the host's part.
    void call(const std::string& name, const std::string& arg = {});
    std::vector<std::string> takeCalls();
    const std::vector<std::string>& calls() const { return m_calls; }

    // The share sheet finished; the game registers what to do then.
    std::function<void()> onShareEnded;
    // The user confirmed leaving from the exit dialog.
    std::function<void()> onExitConfirmed;

    // --- the grown-ups' check ------------------------------------------------
    // Calls that take the player out of the game (the store page, sharing a
    // photo) wait for the gate when one is set: it is asked with the call's
    // name and answers once through `done`. Passed, the call goes ahead;
    // refused, it is dropped as if never made (a share "ends" so the game
    // does not wait for a sheet that never opened). "gatePassed <name>" or
    // "gateRefused <name>" is recorded with the answer.
    using Gate = std::function<void(const std::string& name, std::function<void(bool passed)> done)>;
    void setGate(Gate gate) { m_gate = std::move(gate); }
    bool hasGate() const { return bool(m_gate); }
    static bool leavesTheGame(const std::string& name);
    // Whether calls here reach the world outside (a real desktop or browser);
    // a headless run only records them, so nothing needs guarding there.
    virtual bool reachesOutside() const { return false; }

    // Hosts call this at the start of every frame: replies of the platform
    // (share ended, ...) reach the game on the frame after the call.
    void runPending();
    // Whether replies wait for the next frame.
    bool hasPending() const { return !m_pending.empty(); }

protected:
    // Desktop hosts override; the default only logs.
    virtual void perform(const std::string& name, const std::string& arg);
    // Queues `fn` for the next runPending().
    void post(std::function<void()> fn);
    // Tells the game the share sheet is done, on the next frame.
    void postShareEnded();

private:
    void record(const std::string& line);

    Gate m_gate;
    std::vector<std::string> m_calls;
    std::vector<std::function<void()>> m_pending;
};

// Hands the address to the platform ("openAddress URL" is recorded); the
// desktop spawns the opener (xdg-open) with an argument vector, never a shell.
// Only http, https and mailto addresses are accepted; others log and give false.
bool openAddress(const std::string& url);
bool isOpenableAddress(const std::string& url);

} // namespace eng
