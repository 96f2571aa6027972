#pragma once
// The game's bridge to the platform: the stored-settings wrappers (every write
// is flushed at once), the calls into the platform application, and the
// advertising calls (AdService).
#include <string>

class CommanBridge {
public:
    // --- stored settings ---------------------------------------------------
    static void SetBoolUserDefault(const std::string& key, bool value);
    static void SetIntUserDefault(const std::string& key, int value);
    static void SetFloatUserDefault(const std::string& key, float value);
    static void SetStringUserDefault(const std::string& key, const std::string& value);
    // A missing key reads false, 0, 0.0 or "".
    static bool GetBoolUserDefault(const std::string& key);
    static int GetIntUserDefault(const std::string& key);
    static float GetFloatUserDefault(const std::string& key);
    static std::string GetStringUserDefault(const std::string& key);

    // "Which_Phase_Done_%d": 1 = phase n is open; key 12 also 2 (phase 12 done,
    // finale not shown yet) and 3 (finale shown).
    static std::string progressKey(int n);
    static int GetPhaseProgress(int n);
    static void SetPhaseProgress(int n, int value);

    // --- platform application ------------------------------------------------
    static void showExitDialog();                        // "showExitPop"
    static void showLoadingBar();                        // "showLoadingBar"
    static void openShareSheet(const std::string& path); // "sharePhoto <path>"
    // The platform reports that sharing has ended: the photo button works again.
    static void shareDone();
    static void Remove_ReviewPopUP(); // "Remove_ReviewPopUP"
    // The maker's page in the app store (finale's more button).
    static void openStorePage();
    static const char* const kStorePageAddress;

    // --- advertising (AdService) ---------------------------------------------
    static void setPackageName();
    static void setUpAdNetworks();
    static void requestAdOrder();
    static void showFullAd();
};
