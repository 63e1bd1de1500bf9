// The link rules shared by the headless service and the desktop launcher (see links.h for what is accepted).
#include "platform/links.h"

#include "engine/core/log.h"
#include "platform/log_text.h"

namespace platform {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Unreserved and reserved characters, the only ones a link carries unescaped; '%' is checked separately.
bool isLinkChar(char c) {
  if (isAlpha(c) || isDigit(c)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view lowerB) {
  if (a.size() != lowerB.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerB[i]) return false;
  }
  return true;
}

std::string_view hostRefusal(std::string_view host) {
  if (host.empty()) return "it has no host";
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return "its host is a malformed IPv6 address";
    for (char c : host.substr(1, host.size() - 2))
      if (!isHex(c) && c != ':' && c != '.') return "its host is a malformed IPv6 address";
    return {};
  }
  bool hasAlnum = false;
  for (char c : host) {
    if (isAlpha(c) || isDigit(c)) {
      hasAlnum = true;
    } else if (c != '-' && c != '.' && c != '_' && c != '~') {
      return "its host holds characters no host name has";
    }
  }
  if (!hasAlnum) return "it has no host";
  return {};
}

std::string_view portRefusal(std::string_view port) {
  if (port.empty() || port.size() > 5) return "its port is not a number from 1 to 65535";
  long value = 0;
  for (char c : port) {
    if (!isDigit(c)) return "its port is not a number from 1 to 65535";
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return "its port is not a number from 1 to 65535";
  return {};
}

}  // namespace

std::string_view linkRefusalReason(std::string_view url) {
  if (url.empty()) return "it is empty";
  if (url.size() > kMaxLinkLength) return "it is longer than any link the game opens";

  // Character checks first, over the whole link: a space or control character anywhere is refused however the
  // rest reads, and the scheme and host checks below can then assume printable ASCII.
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte == ' ') return "it contains a space";
    if (byte < 0x20 || byte == 0x7f) return "it contains a control character";
    if (byte >= 0x80) return "it contains a non-ASCII byte (links must be percent-encoded)";
    if (!isLinkChar(url[i])) return "it contains a character links may not carry unescaped";
    if (url[i] == '%' && (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])))
      return "it contains a malformed %-escape";
  }

  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return "only http and https links can be opened";
  const std::string_view scheme = url.substr(0, colon);
  if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https"))
    return "only http and https links can be opened";

  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return "it has no host";
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // A user name before the host is part of a valid link; the host is what follows it.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  // A bracketed IPv6 host holds colons of its own: the port separator is the first colon after the bracket.
  std::size_t portColon = std::string_view::npos;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return "its host is a malformed IPv6 address";
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return "its host is a malformed IPv6 address";
      portColon = close + 1;
    }
  } else {
    portColon = authority.find(':');
  }
  const std::string_view host = authority.substr(0, portColon);
  if (const std::string_view why = hostRefusal(host); !why.empty()) return why;
  if (portColon != std::string_view::npos) {
    if (const std::string_view why = portRefusal(authority.substr(portColon + 1)); !why.empty()) return why;
  }
  return {};
}

bool acceptLinkOrWarn(std::string_view url, engine::Log& log) {
  const std::string_view why = linkRefusalReason(url);
  if (why.empty()) return true;
  log.warning("Refused to open link \"" + escapedForLog(url) + "\": " + std::string(why));
  return false;
}

}  // namespace platform
