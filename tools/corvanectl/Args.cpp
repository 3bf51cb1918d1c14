/*
 * Turns the command line into positionals, flags and values, then converts single texts into
 * numbers or yes/no choices. parseArgs checks option names against the caller's table but leaves
 * values as text, which the command passes to the converters. Bad input at either stage throws
 * usageError, so no partial result is returned.
 */
#include "Args.h"

#include <charconv>
#include <cmath>

namespace corvanectl {

Args parseArgs(const std::vector<std::string>& args, const std::map<std::string, bool>& options) {
  Args out;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-' ||
        (a[1] != '-' && !std::isalpha(static_cast<unsigned char>(a[1])))) {
      out.positional.push_back(a);  // "-1.5" and "-" are values, not options
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Parsing goes on after help, so a later unknown option still throws.
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    // Only the first '=' splits: "--config=a=b" gives the value "a=b", and "--config=" an empty
    // one.
    const auto eq = a.find('=');
    const std::string name = a.substr(0, eq);
    auto it = options.find(name);
    if (it == options.end()) throw usageError("unknown option '" + name + "'");
    if (!it->second) {
      if (eq != std::string::npos) throw usageError("option '" + name + "' takes no value");
      out.flags.insert(name);
    } else if (eq != std::string::npos) {
      out.values[name] = a.substr(eq + 1);
    } else {
      if (i + 1 >= args.size()) throw usageError("option '" + name + "' needs a value");
      // The next argument is taken whatever it looks like, even "--"; a repeated option keeps its
      // last value.
      out.values[name] = args[++i];
    }
  }
  return out;
}

long long integerOption(const std::string& option, const std::string& text, long long min, long long max) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // "12x" stops at the x and is refused, as are empty text and overflow; both bounds are allowed.
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    throw usageError("bad value for " + option + ": '" + text + "' (a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ")");
  return v;
}

double numberOption(const std::string& option, const std::string& text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars accepts "inf" and "nan", hence the finite check.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw usageError("bad value for " + option + ": '" + text + "' (a number)");
  return v;
}

bool choice(const std::string& what, const std::string& text, std::string_view yes, std::string_view no) {
  if (text == yes) return true;
  if (text == no) return false;
  throw usageError("bad value for " + what + ": '" + text + "' (" + std::string(yes) + " or " + std::string(no) + ")");
}

std::string join(const std::vector<std::string>& parts, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) {
    // For a, b, c and from 1 this gives "b c"; from past the end gives an empty string.
    if (i > from) out += ' ';
    out += parts[i];
  }
  return out;
}

}  // namespace corvanectl
