// The engine log: every line carries the frame number and the game clock, and goes to
// standard error, to the log file in the data directory and to any listeners.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

class Log {
public:
    using Listener = std::function<void(std::string_view line)>;

    void setClock(const std::uint64_t* frame, const double* gameTime) {
        frame_ = frame;
        time_ = gameTime;
    }
    void setEcho(bool toStderr) { echo_ = toStderr; }
    // Appends to `file`; returns false (and logs why) when it cannot be opened.
    bool openFile(const std::filesystem::path& file);
    int addListener(Listener listener);
    void removeListener(int id);

    void write(std::string_view message);
    template <class... A>
    void print(fmt::format_string<A...> f, A&&... args) {
        write(fmt::format(f, std::forward<A>(args)...));
    }

    // Every line written so far when keeping is on (tests read it).
    void setKeep(bool keep) { keep_ = keep; }
    [[nodiscard]] const std::vector<std::string>& lines() const { return kept_; }

private:
    const std::uint64_t* frame_ = nullptr;
    const double* time_ = nullptr;
    bool echo_ = true;
    bool keep_ = false;
    std::ofstream file_;
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<std::string> kept_;
    int nextListener_ = 1;
};

}  // namespace engine
