// The message bridge: scenes send command words here; "rateUs", "moreGames" and "icon1".."icon4"
// open store pages, every other word (the slot commands among them) is accepted and ignored.
#pragma once

#include <string>

#include "engine/base/ref_string.h"

extern "C" {
void privateMessage(eng::RefString* command);
// Analytics hooks the platform may call; they do nothing.
void logScreen(const char* screen);
void LogEvent(const char* category, const char* action);
}

class __attribute__((visibility("default"))) AllHelper {
public:
    void HandleMessage(std::string message);
    void RemoveAtIndex(int index);
};

// Sends one command word, the way every scene does it.
void sendBridgeCommand(const char* word);

// The links the bridge builds, for tests and tools.
std::string storeDetailsLink(const std::string& id);
std::string webDeveloperLink(const std::string& id);
std::string webDetailsLink(const std::string& id);
