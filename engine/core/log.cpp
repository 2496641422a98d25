// The engine log's line format: "[f=742 t=12.35] message".
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

bool Log::openFile(const std::filesystem::path& file) {
    file_.open(file, std::ios::app);
    if (!file_) {
        write(fmt::format("log: cannot open log file {}", file.string()));
        return false;
    }
    return true;
}

int Log::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Log::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Log::write(std::string_view message) {
    std::string line = fmt::format("[f={} t={:.2f}] {}", frame_ ? *frame_ : 0, time_ ? *time_ : 0.0, message);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_) file_ << line << '\n' << std::flush;
    if (keep_) kept_.push_back(line);
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(line);
}

}  // namespace engine
