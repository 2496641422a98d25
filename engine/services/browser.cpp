// The checked way out to the system browser.
#include "engine/services/browser.h"

#include "engine/services/url.h"

namespace engine {

// Puts each outgoing address through the check in open before the desktop gets it. openMail builds
// a mailto link and passes it to open, so mail meets the same check. Without an opener, an
// accepted address is just logged and recorded.
Browser& Browser::of(Engine& engine) { return engine.systemOrAdd<Browser>(engine); }

bool Browser::open(std::string_view url) {
    if (std::string problem = urlProblem(url); !problem.empty()) {
        engine_.log().print("browser: refused \"{}\": {}", url, problem);
        return false;
    }
    engine_.log().print("open url: {}", url);
    std::string address(url);
    if (opener) {
        // A failed hand-over returns before the address is recorded, so opened() leaves it out.
        if (!opener(address)) {
            engine_.log().print("browser: the desktop could not open {}", url);
            return false;
        }
        engine_.log().print("browser: handed to the desktop: {}", url);
    }
    opened_.push_back(std::move(address));
    return true;
}

bool Browser::openMail(std::string_view address, std::string_view subject, std::string_view body) {
    auto link = mailtoLink(address, subject, body);
    if (!link) {
        engine_.log().print("browser: refused a mail to \"{}\": not a plain e-mail address", address);
        return false;
    }
    return open(*link);
}

}  // namespace engine
