#include "common/bridge.h"

#include <cstring>
#include <functional>

#include "common/parental_gate.h"
#include "engine/diag/trace.h"
#include "engine/runtime/application.h"
#include "engine/runtime/child_options.h"

#define PIZZA_EXPORT __attribute__((visibility("default")))

namespace {

// Build settings; see the cache variables of the top-level CMakeLists.txt.
const std::string kOwnPackageId = PIZZA_OWN_PACKAGE_ID;
const std::string kDeveloperId = PIZZA_DEVELOPER_ID;
const std::string kPromoIds[4] = {PIZZA_PROMO_ID_1, PIZZA_PROMO_ID_2, PIZZA_PROMO_ID_3, PIZZA_PROMO_ID_4};
const std::string kWebHost = PIZZA_STORE_WEB_HOST;

void openNow(const std::string& link) {
    if (auto* app = eng::Application::instance()) app->openURL(link);
}

// With the parental gate on, the link waits for a grown-up to pass it; the command has been
// taken all the same, so the scene goes on at once as it always does.
void open(const std::string& link) {
    if (!eng::childOptions().parentalGate) return openNow(link);
    ParentalGate::ask([link] { openNow(link); });
}

struct Command {
    const char* word;
    std::function<void()> effect;  // empty: accepted, does nothing
};

// Tested in this order; the first exact match acts.
const Command kCommands[] = {
    {"rateUs", [] { open(storeDetailsLink(kOwnPackageId)); }},
    {"moreGames", [] { open(webDeveloperLink(kDeveloperId)); }},
    {"Vibrate", nullptr},
    {"icon1", [] { open(webDetailsLink(kPromoIds[0])); }},
    {"icon2", [] { open(webDetailsLink(kPromoIds[1])); }},
    {"icon3", [] { open(webDetailsLink(kPromoIds[2])); }},
    {"icon4", [] { open(webDetailsLink(kPromoIds[3])); }},
    {"promo", nullptr},
    {"cacheSlot1", nullptr},
    {"showSlot1", nullptr},
    {"cacheSlot2", nullptr},
    {"showSlot2", nullptr},
    {"cacheSlot3", nullptr},
    {"showSlot3", nullptr},
    {"showSlotB", nullptr},
    {"hideSlotB", nullptr},
    {"loadSlotB", nullptr},
    {"showSlotBT", nullptr},
    {"hideSlotBT", nullptr},
    {"loadBanners", nullptr},
};

}  // namespace

std::string storeDetailsLink(const std::string& id) {
    return "market://details?id=" + id;
}
std::string webDeveloperLink(const std::string& id) {
    return "https://" + kWebHost + "/store/apps/developer?id=" + id;
}
std::string webDetailsLink(const std::string& id) {
    return "http://" + kWebHost + "/store/apps/details?id=" + id;
}

extern "C" {
PIZZA_EXPORT void privateMessage(eng::RefString* command) {
    if (!command) return;
    const std::string& text = command->str();
    eng::Trace::instance().emit("bridge", {{"command", text}});
    for (const Command& c : kCommands) {
        if (text == c.word) {
            if (c.effect) c.effect();
            return;
        }
    }
}

PIZZA_EXPORT void logScreen(const char*) {}
PIZZA_EXPORT void LogEvent(const char*, const char*) {}
}

void AllHelper::HandleMessage(std::string) {}
void AllHelper::RemoveAtIndex(int) {}

void sendBridgeCommand(const char* word) {
    eng::RefString command(word);
    privateMessage(&command);
}
