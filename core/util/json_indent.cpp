/*
 * Re-lays compact JSON by scanning its characters without parsing. Strings are copied whole using
 * stringEnd. Brackets open and close indentation levels. A container at the depth limit is copied
 * as it stands up to the bracket containerEnd finds. jsonDepthWithin makes its own scan, counting
 * brackets outside strings.
 */
#include "core/util/json_indent.h"

namespace tikra {
namespace {

void newLine(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// The index of the quote that ends the string starting at `open`.
std::size_t stringEnd(std::string_view text, std::size_t open) {
  std::size_t end = open + 1;
  while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
  return end;
}

// The index of the bracket that closes the object or array opening at `open`.
std::size_t containerEnd(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '"') {
      i = stringEnd(text, i);
    } else if (text[i] == '{' || text[i] == '[') {
      ++depth;
    } else if ((text[i] == '}' || text[i] == ']') && --depth == 0) {
      return i;
    }
  }
  // An unclosed container runs to the last character, so the caller copies the rest of the text.
  return text.size() - 1;
}

}  // namespace

std::string indentJson(std::string_view compact, int maxDepth) {
  std::string out;
  out.reserve(compact.size() + compact.size() / 2);
  int depth = 0;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    switch (c) {
      case '"': {
        const auto end = stringEnd(compact, i);
        out.append(compact.substr(i, end + 1 - i));
        i = end;
        break;
      }
      case '{':
      case '[':
        // With maxDepth 1, the top-level container is laid out, and every container among its
        // members is copied compact.
        if (depth >= maxDepth) {
          const auto end = containerEnd(compact, i);
          out.append(compact.substr(i, end + 1 - i));
          i = end;
          break;
        }
        out += c;
        // An empty container gets its closing bracket at once, with no newline and no change of
        // depth.
        if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
          out += compact[++i];
        } else {
          newLine(out, ++depth);
        }
        break;
      case '}':
      case ']':
        // Depth drops before the newline, so the closing bracket lines up with the line that
        // opened the container.
        newLine(out, --depth);
        out += c;
        break;
      case ',':
        out += ',';
        newLine(out, depth);
        break;
      case ':':
        // Any character outside strings not handled above, digits and literals included, falls to
        // the default and is copied as it is.
        out += ": ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool jsonDepthWithin(std::string_view text, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '{' || c == '[') {
      // Returns false as soon as any opening goes deeper than limit. Extra closers only lower the
      // count.
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

}  // namespace tikra
