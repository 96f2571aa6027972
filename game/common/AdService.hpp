#pragma once
// Advertising behind one interface. The game needs nothing back from it; the
// default service only writes a log line and remembers the call, so a real
// provider can be installed later without touching the scenes.
#include <memory>
#include <string>
#include <vector>

class AdService {
public:
    virtual ~AdService() = default;
    static AdService& get();
    // nullptr puts the logging service back.
    static void install(std::unique_ptr<AdService> service);

    virtual void setPackageName(const std::string& name);
    // The two set-up calls the splash makes before the title screen.
    virtual void setUpNetworks();
    virtual void requestAdOrder();
    virtual void showFullAd();

    // Calls made so far, in order ("showFullAd", "setPackageName <name>", ...).
    const std::vector<std::string>& calls() const { return m_calls; }
    std::vector<std::string> takeCalls();

protected:
    void record(const std::string& call);

private:
    std::vector<std::string> m_calls;
};
