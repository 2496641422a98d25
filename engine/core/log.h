// The engine log: every line carries the frame number and the game clock, and goes to
// standard error, to the log file in the data directory and to any listeners.
// Debug lines (per-frame diagnostics) reach the file and the listeners but standard error
// only when asked for, and cost nothing when no sink wants them. The file is buffered
// (flushed at the end of every frame and on every normal line) and rotated at a size cap.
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

enum class LogLevel { Debug, Info };

class Log {
public:
    using Listener = std::function<void(std::string_view line)>;
    // When the file passes this size it becomes `<file>.1` (replacing an older one) and a
    // new file starts, so a data folder keeps at most about twice this much log.
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;

    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    void setClock(const std::uint64_t* frame, const double* gameTime) {
        frame_ = frame;
        time_ = gameTime;
    }
    void setEcho(bool toStderr) { echo_ = toStderr; }
    // Debug lines on standard error too (the runner's --verbose).
    void setEchoDebug(bool on) { echoDebug_ = on; }
    // Appends to `file`; returns false (and logs why) when it cannot be opened.
    bool openFile(const std::filesystem::path& file);
    int addListener(Listener listener);
    void removeListener(int id);

    void write(std::string_view message) { write(LogLevel::Info, message); }
    void write(LogLevel level, std::string_view message);
    template <class... A>
    void print(fmt::format_string<A...> f, A&&... args) {
        write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
    }
    // A debug line, formatted only when some sink takes it.
    template <class... A>
    void debug(fmt::format_string<A...> f, A&&... args) {
        if (wantsDebug()) write(LogLevel::Debug, fmt::format(f, std::forward<A>(args)...));
    }
    [[nodiscard]] bool wantsDebug() const {
        return file_.is_open() || keep_ || !listeners_.empty() || (echo_ && echoDebug_);
    }
    // Hands buffered file lines to the operating system (the engine calls it every frame).
    void flush();

    // Every line written so far when keeping is on (tests read it).
    void setKeep(bool keep) { keep_ = keep; }
    [[nodiscard]] const std::vector<std::string>& lines() const { return kept_; }

private:
    void toFile(const std::string& line, LogLevel level);
    void rotate();

    const std::uint64_t* frame_ = nullptr;
    const double* time_ = nullptr;
    bool echo_ = true;
    bool echoDebug_ = false;
    bool keep_ = false;
    std::filesystem::path path_;
    std::ofstream file_;
    std::uintmax_t fileBytes_ = 0;
    std::string line_;  // reused so a line costs no allocation once it has grown
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<std::string> kept_;
    int nextListener_ = 1;
};

}  // namespace engine
