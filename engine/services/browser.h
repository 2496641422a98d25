// Opening outside pages (store listings, policies, feedback mail) in the system browser.
// Only http, https and mailto addresses are opened, never through a shell: headless
// runs log "open url: ADDRESS"; the windowed runner installs an opener that hands the
// address to the desktop.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Browser : public System {
public:
    explicit Browser(Engine& engine) : engine_(engine) {}
    // The engine's browser, added on first use.
    static Browser& of(Engine& engine);

    // Hands the address to the desktop; returns false when it could not.
    std::function<bool(const std::string&)> opener;

    // False (with a log line) when the address is refused or could not be opened.
    bool open(std::string_view url);
    // A mail to `address` with subject and body escaped for the link.
    bool openMail(std::string_view address, std::string_view subject, std::string_view body);

    // The addresses opened so far, newest last.
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

private:
    Engine& engine_;
    std::vector<std::string> opened_;
};

}  // namespace engine
