// The engine log's line format: "[f=742 t=12.35] message", its file buffering and rotation.
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <system_error>

namespace engine {

Log::~Log() { flush(); }

bool Log::openFile(const std::filesystem::path& file) {
    path_ = file;
    std::error_code ec;
    fileBytes_ = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    if (ec) fileBytes_ = 0;
    file_.open(file, std::ios::app);
    if (!file_) {
        write(fmt::format("log: cannot open log file {}", file.string()));
        return false;
    }
    if (fileBytes_ >= kRotateBytes) rotate();
    return true;
}

int Log::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Log::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Log::write(LogLevel level, std::string_view message) {
    line_.clear();
    fmt::format_to(std::back_inserter(line_), "[f={} t={:.2f}] {}", frame_ ? *frame_ : 0, time_ ? *time_ : 0.0,
                   message);
    if (echo_ && (level == LogLevel::Info || echoDebug_)) {
        line_.push_back('\n');
        std::fwrite(line_.data(), 1, line_.size(), stderr);
        line_.pop_back();
    }
    if (file_) toFile(line_, level);
    if (keep_) kept_.push_back(line_);
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(line_);
}

void Log::toFile(const std::string& line, LogLevel level) {
    file_.write(line.data(), static_cast<std::streamsize>(line.size()));
    file_.put('\n');
    fileBytes_ += line.size() + 1;
    // Normal lines are rare and tell what happened last before a crash: they go out at once.
    if (level == LogLevel::Info) file_.flush();
    if (fileBytes_ >= kRotateBytes) rotate();
}

void Log::flush() {
    if (file_) file_.flush();
}

void Log::rotate() {
    file_.close();
    std::error_code ec;
    std::filesystem::path old = path_;
    old += ".1";
    std::filesystem::rename(path_, old, ec);
    file_.open(path_, ec ? std::ios::app : std::ios::trunc);
    fileBytes_ = 0;
    if (ec && file_) {
        std::error_code sizeEc;
        fileBytes_ = std::filesystem::file_size(path_, sizeEc);
        // A log that cannot be moved aside is started again rather than grown without end.
        if (!sizeEc && fileBytes_ >= kRotateBytes) {
            file_.close();
            file_.open(path_, std::ios::trunc);
            fileBytes_ = 0;
        }
    }
}

}  // namespace engine
