#include "history/location.h"

#include <algorithm>
#include <vector>

#include "text/percent_decoding.h"

namespace history {
namespace {

constexpr std::string_view kMask = "***";

// Where the parts of a URL that can hold a password are:
// scheme://user:password@host/dbname?password=...
struct Secrets {
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset, length in the text
};

Secrets password_spans(std::string_view url) {
    Secrets found;
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) {
        return found;
    }
    const std::size_t authority = scheme_end + 3;
    const std::size_t authority_end = std::min(url.find_first_of("/?", authority), url.size());
    const std::size_t at = url.substr(0, authority_end).rfind('@');
    if (at != std::string_view::npos && at >= authority) {
        const std::size_t colon = url.substr(0, at).find(':', authority);
        if (colon != std::string_view::npos) {
            found.spans.emplace_back(colon + 1, at - colon - 1);
        }
    }
    std::size_t start = url.find('?', authority_end);
    while (start != std::string_view::npos && start < url.size()) {
        ++start;
        const std::size_t end = std::min(url.find('&', start), url.size());
        const std::string_view pair = url.substr(start, end - start);
        if (pair.starts_with("password=")) {
            found.spans.emplace_back(start + 9, pair.size() - 9);
        }
        start = end;
    }
    return found;
}

void replace_all(std::string& text, std::string_view secret) {
    // A very short piece would blot out ordinary words of a message.
    if (secret.size() < 4) {
        return;
    }
    for (auto at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + kMask.size())) {
        text.replace(at, secret.size(), kMask);
    }
}

}  // namespace

bool is_server_url(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

Location::Location(const std::filesystem::path& file) {
    const std::u8string utf8 = file.u8string();
    text_.assign(utf8.begin(), utf8.end());
}

Location::Location(std::string text) : text_(std::move(text)) {}

Location::Location(const char* text) : text_(text) {}

bool Location::is_server() const {
    return is_server_url(text_);
}

std::filesystem::path Location::file() const {
    return std::filesystem::path(std::u8string(text_.begin(), text_.end()));
}

std::string Location::shown() const {
    if (!is_server()) {
        return text_;
    }
    std::string shown = text_;
    auto spans = password_spans(text_).spans;
    // From the end, so earlier offsets stay right.
    std::sort(spans.begin(), spans.end(), [](auto a, auto b) { return a.first > b.first; });
    for (const auto& [offset, length] : spans) {
        shown.replace(offset, length, kMask);
    }
    return shown;
}

std::string Location::masked(std::string message) const {
    if (!is_server()) {
        return message;
    }
    const std::string shown_url = shown();
    for (auto at = message.find(text_); at != std::string::npos;
         at = message.find(text_, at + shown_url.size())) {
        message.replace(at, text_.size(), shown_url);
    }
    std::vector<std::string> secrets;
    for (const auto& [offset, length] : password_spans(text_).spans) {
        const std::string raw = text_.substr(offset, length);
        secrets.push_back(raw);
        secrets.push_back(text::percent_decoded(raw));
    }
    // Longest first, so a secret holding another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& secret : secrets) {
        replace_all(message, secret);
    }
    return message;
}

std::string Location::unmasked(std::string edited) const {
    if (!is_server_url(edited) || !is_server()) {
        return edited;
    }
    const auto mine = password_spans(text_).spans;
    auto spans = password_spans(edited).spans;
    std::vector<std::pair<std::size_t, std::string>> fills;  // offset in `edited`, password
    for (std::size_t i = 0; i < spans.size() && i < mine.size(); ++i) {
        if (edited.compare(spans[i].first, spans[i].second, kMask) == 0) {
            fills.emplace_back(spans[i].first, text_.substr(mine[i].first, mine[i].second));
        }
    }
    // From the end, so earlier offsets stay right.
    for (auto it = fills.rbegin(); it != fills.rend(); ++it) {
        edited.replace(it->first, kMask.size(), it->second);
    }
    return edited;
}

}  // namespace history
