#pragma once
// The line protocol of headless runs: one command per line in, exactly one
// JSON line out per command.
#include <iosfwd>
#include <string>

namespace eng {

class HeadlessHost;

class Automation {
public:
    // `fromUserScript`: the commands come from a file the user named with
    // --script, so `shot` may write to an absolute path; commands on stdin
    // write only into the data folder.
    explicit Automation(HeadlessHost& host, bool fromUserScript = false)
        : m_host(host), m_fromUserScript(fromUserScript) {}
    // Runs one command line and returns its one-line JSON answer.
    std::string execute(const std::string& line);
    bool quitRequested() const { return m_quit; }
    // Whether the last executed command answered ok:true.
    bool lastOk() const { return m_lastOk; }
    // Reads commands until end of input or quit. Returns the exit code:
    // 0, or with stopOnError the first failure gives 1. Blank lines and lines
    // starting with '#' are not commands and get no answer.
    int run(std::istream& in, std::ostream& out, bool stopOnError);
    // Only the commands that look (scene, nodes, setting, files), for a game
    // played by real input with no headless host to step.
    static std::string inspect(const std::string& line);

private:
    HeadlessHost& m_host;
    bool m_fromUserScript = false;
    bool m_quit = false;
    bool m_lastOk = false;
};

} // namespace eng
