// Turns a page of the docs (docs/formats.md) into a man page with the same text, so the two
// never drift apart. It knows the Markdown the page uses and nothing more: "#" title, "##"
// sections, paragraphs, "- " items with indented continuation lines, tables (rendered with
// tbl), fenced code blocks, `code` and **bold**. A line of any other form is an error.
// Usage: vestrel-markdown-man IN.md OUT.5 SECTION VERSION DATE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text for roff: backslashes and hyphens escaped, `code` and **bold** in bold.
std::string Inline(const std::string& text) {
  std::string out;
  bool bold = false;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '`' || (c == '*' && k + 1 < text.size() && text[k + 1] == '*')) {
      if (c == '*') ++k;
      out += bold ? "\\fR" : "\\fB";
      bold = !bold;
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A line of roff text: one that starts with a dot or a quote would be a request.
std::string TextLine(const std::string& text) {
  return !text.empty() && (text[0] == '.' || text[0] == '\'') ? "\\&" + text : text;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t k = 1; k < row.size(); ++k) {
    if (row[k] == '|') {
      size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell += row[k];
    }
  }
  return cells;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: vestrel-markdown-man IN.md OUT SECTION VERSION DATE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty() || lines[0].rfind("# ", 0) != 0 || lines[0].find(": ") == std::string::npos) {
    std::cerr << argv[1] << ": the first line must be \"# NAME: what it is\"\n";
    return 1;
  }
  std::string name = lines[0].substr(2, lines[0].find(": ") - 2), what = lines[0].substr(lines[0].find(": ") + 2);
  std::string upper = name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::ostringstream out;
  out << "'\\\" t\n.\\\" Made from " << argv[1] << " by vestrel-markdown-man; edit that file instead.\n"
      << ".TH " << upper << " " << argv[3] << " " << argv[5] << " \"Vestrel " << argv[4] << "\" \"File Formats\"\n"
      << ".SH NAME\n" << Inline(name) << " \\- " << Inline(what) << "\n.SH DESCRIPTION\n";
  for (size_t k = 1; k < lines.size();) {
    const std::string& line = lines[k];
    if (line.empty()) {
      ++k;
    } else if (line.rfind("## ", 0) == 0) {
      std::string title = line.substr(3);
      for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
      out << ".SH " << Inline(title) << "\n";
      ++k;
    } else if (line.rfind("```", 0) == 0) {
      out << ".PP\n.RS 2\n.nf\n";
      for (++k; k < lines.size() && lines[k].rfind("```", 0) != 0; ++k) {
        std::string code;
        for (char c : lines[k]) code += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
        out << TextLine(code) << "\n";
      }
      out << ".fi\n.RE\n";
      ++k;
    } else if (line[0] == '|') {
      // The last column takes the room that is left; one before it wraps at 24 characters
      // when it has longer cells, else it is as wide as they are.
      std::vector<std::vector<std::string>> rows;
      for (size_t row = k + 2; row < lines.size() && !lines[row].empty() && lines[row][0] == '|'; ++row)
        rows.push_back(Cells(lines[row]));
      std::vector<std::string> header = Cells(line);
      std::vector<bool> wraps(header.size(), false);
      for (const auto& cells : rows)
        for (size_t c = 0; c + 1 < cells.size() && c < wraps.size(); ++c) wraps[c] = wraps[c] || cells[c].size() > 24;
      out << ".PP\n.TS\ntab(@);\n";
      for (size_t c = 0; c < header.size(); ++c) out << (c ? " " : "") << "lb";
      out << "\n";
      for (size_t c = 0; c < header.size(); ++c)
        out << (c ? " " : "") << (c + 1 == header.size() ? "lx" : wraps[c] ? "lw(24n)" : "l");
      out << ".\n";
      for (size_t c = 0; c < header.size(); ++c) out << (c ? "@" : "") << Inline(header[c]);
      out << "\n_\n";
      for (const auto& cells : rows) {
        for (size_t c = 0; c < cells.size(); ++c) {
          bool block = c + 1 == cells.size() || (c < wraps.size() && wraps[c]);
          out << (c ? "@" : "") << (block ? "T{\n" + TextLine(Inline(cells[c])) + "\nT}" : Inline(cells[c]));
        }
        out << "\n";
      }
      k += 2 + rows.size();
      out << ".TE\n";
    } else if (line.rfind("- ", 0) == 0) {
      out << ".IP \\(bu 2\n" << TextLine(Inline(line.substr(2))) << "\n";
      for (++k; k < lines.size() && lines[k].rfind("  ", 0) == 0; ++k) out << TextLine(Inline(lines[k].substr(2))) << "\n";
    } else if (line[0] == '#' || line[0] == ' ') {
      std::cerr << argv[1] << ":" << k + 1 << ": a line of a form this page does not use\n";
      return 1;
    } else {
      out << ".PP\n";
      for (; k < lines.size() && !lines[k].empty() && lines[k][0] != '|' && lines[k].rfind("```", 0) != 0 &&
             lines[k].rfind("- ", 0) != 0 && lines[k][0] != '#';
           ++k)
        out << TextLine(Inline(lines[k])) << "\n";
    }
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  file.close();
  if (!file) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
