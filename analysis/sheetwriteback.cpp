#include "analysis/sheetwriteback.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "analysis/csv.h"
#include "analysis/sheetrows.h"

namespace analysis {
namespace {

// What a header column holds, as the writer needs to know it.
enum class Kind { Date, Time, Moon, Sky, Note, Other };

struct ColumnOf {
  Kind kind = Kind::Other;
  Moon moon = Moon::Io;
};

std::vector<ColumnOf> Classify(const std::vector<std::string>& names) {
  std::vector<ColumnOf> columns;
  for (const std::string& name : names) {
    const std::string lower = AsciiLower(Trimmed(name));
    ColumnOf c;
    if (lower == "date") c.kind = Kind::Date;
    else if (lower == "time_ut") c.kind = Kind::Time;
    else if (lower == "sky") c.kind = Kind::Sky;
    else if (lower == "note") c.kind = Kind::Note;
    for (Moon m : kAllMoons)
      if (lower == MoonColumn(m)) {
        c.kind = Kind::Moon;
        c.moon = m;
      }
    columns.push_back(c);
  }
  return columns;
}

// A number's decimal point as the dialect writes it.
std::string InDialect(std::string text, char separator) {
  if (separator == ';') std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// A moon's cell in the writer's form, or with the east/west letter where the
// cell it replaces had one ("1.84E" for -1.84).
std::string MoonText(const MoonCell& cell, char separator, bool letter) {
  if (letter && cell.kind == MoonCell::Kind::Number && cell.diameters != 0.0) {
    MoonCell magnitude = cell;
    magnitude.diameters = std::fabs(cell.diameters);
    return InDialect(FormatMoonCell(magnitude), separator) + (cell.diameters < 0 ? "E" : "W");
  }
  return InDialect(FormatMoonCell(cell), separator);
}

bool HasDirectionLetter(std::string_view text) {
  const std::string_view t = Trimmed(text);
  if (t.empty()) return false;
  const char c = t.back();
  return c == 'E' || c == 'e' || c == 'W' || c == 'w';
}

// A field as the file had it: in quotes when it was quoted.
std::string FieldAsRead(const CsvField& field) {
  if (!field.quoted) return field.text;
  std::string out = "\"";
  for (char c : field.text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// The line break at the end of a record's bytes ("" for none), carriage
// returns before the line feed included.
std::string_view EndingOf(std::string_view bytes, LineEnd end) {
  // The reader drops the carriage returns a line ends with, also those of a
  // last line without a break: they belong to the ending, not to a cell.
  std::size_t begin = bytes.size();
  if (end != LineEnd::None) {
    if (bytes.empty() || bytes.back() != '\n') return {};
    --begin;
  }
  while (begin > 0 && bytes[begin - 1] == '\r') --begin;
  return bytes.substr(begin);
}

std::string_view LineEndText(LineEnd end) { return end == LineEnd::CrLf ? "\r\n" : "\n"; }

// One record of the text being written: its text and its line break.
struct Piece {
  std::string body;
  std::string ending;  // empty: none yet
};

// The file's rows, as the sheet now orders them, that stay where they are:
// the longest run of matched rows whose file order is the sheet's order
// (a longest increasing subsequence, patience sorting). `order` holds the
// file's row index of each matched row of the sheet in the sheet's order.
std::vector<bool> LongestInOrder(const std::vector<int>& order) {
  std::vector<int> tailIndex;  // of the smallest tail of a run of each length
  std::vector<int> previous(order.size(), -1);
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    auto it = std::lower_bound(tailIndex.begin(), tailIndex.end(), order[static_cast<std::size_t>(i)],
                               [&](int index, int value) { return order[static_cast<std::size_t>(index)] < value; });
    if (it != tailIndex.begin()) previous[static_cast<std::size_t>(i)] = *(it - 1);
    if (it == tailIndex.end())
      tailIndex.push_back(i);
    else
      *it = i;
  }
  std::vector<bool> kept(order.size(), false);
  for (int i = tailIndex.empty() ? -1 : tailIndex.back(); i >= 0; i = previous[static_cast<std::size_t>(i)])
    kept[static_cast<std::size_t>(i)] = true;
  return kept;
}

// A note as the dialect writes it; a note must begin with # to be read back
// as one.
std::string NoteLine(const std::string& note, char separator) {
  const std::string_view start = Trimmed(note);
  return QuotedField(!start.empty() && start.front() == '#' ? note : "# " + note, std::string(1, separator));
}

std::string HeaderLine(const std::vector<std::string>& names, char separator) {
  std::vector<std::string> columns = names;
  if (columns.empty()) columns.assign(kStandardColumns.begin(), kStandardColumns.end());
  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += separator;
    // Quoted for either separator, which would otherwise decide the dialect.
    out += QuotedField(columns[i], ",;");
  }
  return out;
}

// A row's cells, each in the writer's form or, where `old` (the row as the
// file had it, its fields `oldFields` under the header `oldNames`) holds the
// same in a column of that name, as the file had it.
using RowRefusals = std::map<std::string, std::string>;  // a row's refused cells: column (lower case) to text

std::string RowCells(const std::vector<std::string>& names, const Reading& row, char separator, const Reading* old,
                     const CsvRecord* oldFields, const std::vector<std::string>* oldNames,
                     const RowRefusals* refused = nullptr, const RowRefusals* oldRefused = nullptr) {
  std::vector<std::string> columnNames = names;
  if (columnNames.empty()) columnNames.assign(kStandardColumns.begin(), kStandardColumns.end());
  const std::vector<ColumnOf> columns = Classify(columnNames);
  const std::string specials(1, separator);
  // Where each column stood in the file: the first of its name not yet
  // taken, -1 for a new one; and each file column's place among the cells
  // the sheet does not know.
  std::vector<int> fileColumn(columns.size(), -1);
  std::vector<std::size_t> fileExtra;
  if (old && oldFields && oldNames) {
    const std::vector<ColumnOf> fileColumns = Classify(*oldNames);
    std::size_t others = 0;
    for (const ColumnOf& c : fileColumns) fileExtra.push_back(c.kind == Kind::Other ? others++ : 0);
    std::vector<bool> taken(oldNames->size(), false);
    for (std::size_t i = 0; i < columns.size(); ++i)
      for (std::size_t j = 0; j < oldNames->size(); ++j)
        if (!taken[j] && (*oldNames)[j] == columnNames[i]) {
          taken[j] = true;
          fileColumn[i] = static_cast<int>(j);
          break;
        }
  } else {
    old = nullptr;
  }
  std::vector<std::string> cells;
  std::size_t extra = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int at = fileColumn[i];
    const CsvField* field =
        at >= 0 && static_cast<std::size_t>(at) < oldFields->fields.size() ? &oldFields->fields[static_cast<std::size_t>(at)]
                                                                           : nullptr;
    bool same = false;
    std::string text;
    switch (columns[i].kind) {
      case Kind::Date:
        text = FormatDate(row.instant);
        same = old && FormatDate(old->instant) == text;
        break;
      case Kind::Time:
        text = InDialect(FormatTime(row.instant), separator);
        same = old && InDialect(FormatTime(old->instant), separator) == text;
        break;
      case Kind::Moon: {
        const std::size_t m = MoonIndex(columns[i].moon);
        text = MoonText(row.moons[m], separator, field && HasDirectionLetter(field->text));
        same = old && old->moons[m] == row.moons[m];
        break;
      }
      case Kind::Sky:
        text = std::string(FormatSky(row.sky));
        same = old && old->sky == row.sky;
        break;
      case Kind::Note:
        text = QuotedField(row.note, specials);
        same = old && old->note == row.note;
        break;
      case Kind::Other: {
        const std::string value = extra < row.extra.size() ? row.extra[extra] : std::string();
        text = QuotedField(value, specials);
        if (at >= 0) {
          const std::size_t e = fileExtra[static_cast<std::size_t>(at)];
          same = (e < old->extra.size() ? old->extra[e] : std::string()) == value;
        }
        ++extra;
        break;
      }
    }
    // A cell kept as written because it does not read is written as it is;
    // it stays the file's only while the file held the same text there.
    if (columns[i].kind != Kind::Other) {
      const std::string key = AsciiLower(Trimmed(columnNames[i]));
      const auto now = refused ? refused->find(key) : RowRefusals::const_iterator();
      const bool refusedNow = refused && now != refused->end();
      const auto before = oldRefused ? oldRefused->find(key) : RowRefusals::const_iterator();
      const bool refusedBefore = oldRefused && before != oldRefused->end();
      if (refusedNow) text = QuotedField(now->second, specials);
      if (refusedNow != refusedBefore) same = false;
      else if (refusedNow) same = now->second == before->second;
    }
    if (same && old && at >= 0) text = field ? FieldAsRead(*field) : std::string();
    cells.push_back(std::move(text));
  }
  // A row the file wrote shorter than its header stays as short where the
  // cells it lacked are still empty.
  if (old && oldFields) {
    while (cells.size() > oldFields->fields.size() && cells.back().empty()) cells.pop_back();
  }
  // A cell that ends the line with a carriage return would lose it to the
  // line break when read again; quoted, it keeps it.
  if (!cells.empty() && !cells.back().empty() && cells.back().back() == '\r' && cells.back().front() != '"') {
    std::string quoted = "\"";
    for (char c : cells.back()) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    cells.back() = quoted + "\"";
  }
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += separator;
    out += cells[i];
  }
  return out;
}

}  // namespace

std::string RowText(const std::vector<std::string>& columns, const Reading& row, char separator) {
  return RowCells(columns, row, separator, nullptr, nullptr, nullptr);
}

SheetWriteBack::InstantKey SheetWriteBack::KeyOf(const Instant& instant) {
  return {instant.year, instant.month, instant.day, instant.hour, instant.minute,
          std::llround(instant.second * 1000.0)};
}

SheetWriteBack::SheetWriteBack(std::string bytes, Sheet sheet, SheetLayout layout)
    : hasFile_(true), bytes_(std::move(bytes)), sheet_(std::move(sheet)), layout_(std::move(layout)) {
  for (int i = 0; i < static_cast<int>(sheet_.rows.size()); ++i)
    rowOfInstant_.emplace(KeyOf(sheet_.rows[static_cast<std::size_t>(i)].instant), i);
  refusedOfRow_.assign(sheet_.rows.size(), {});
  for (const RefusedCell& cell : sheet_.refused)
    if (cell.row >= 0 && cell.row < static_cast<int>(refusedOfRow_.size()))
      refusedOfRow_[static_cast<std::size_t>(cell.row)][AsciiLower(Trimmed(cell.column))] = cell.text;
  recordOfRow_.assign(sheet_.rows.size(), -1);
  for (int r = 0; r < static_cast<int>(layout_.records.size()); ++r) {
    const SheetRecord& record = layout_.records[static_cast<std::size_t>(r)];
    if (record.role == SheetRecord::Role::Row && record.index >= 0 &&
        record.index < static_cast<int>(recordOfRow_.size()))
      recordOfRow_[static_cast<std::size_t>(record.index)] = r;
  }
}

bool SheetWriteBack::Adopt(std::string bytes, std::string* why) {
  std::istringstream in(bytes);
  SheetReadResult read = ReadSheet(in, "the sheet", ReadMode::Tolerant);
  if (!read.sheet) {
    if (why) *why = read.error.Text();
    return false;
  }
  *this = SheetWriteBack(std::move(bytes), std::move(*read.sheet), std::move(read.layout));
  return true;
}

std::string SheetWriteBack::Text(const Sheet& now) const {
  if (!hasFile_) return SheetText(now);
  const char separator = layout_.separator;
  const std::vector<SheetRecord>& records = layout_.records;
  auto recordBytes = [&](const SheetRecord& record) {
    return std::string_view(bytes_).substr(record.bytes.begin, record.bytes.size());
  };
  const bool sameColumns = now.columns == sheet_.columns;
  // The sheet's cells kept as written, by row.
  std::vector<RowRefusals> refusedNow(now.rows.size());
  for (const RefusedCell& cell : now.refused)
    if (cell.row >= 0 && cell.row < static_cast<int>(refusedNow.size()))
      refusedNow[static_cast<std::size_t>(cell.row)][AsciiLower(Trimmed(cell.column))] = cell.text;

  // Each of the sheet's rows matched to a row of the file by its instant.
  std::vector<int> fileRowOf(now.rows.size(), -1);
  std::vector<bool> sameAsFile(now.rows.size(), false);
  bool allSame = sameColumns && now.notes == sheet_.notes && now.rows.size() == sheet_.rows.size();
  std::vector<bool> fileRowTaken(sheet_.rows.size(), false);
  for (std::size_t j = 0; j < now.rows.size(); ++j) {
    const auto it = rowOfInstant_.find(KeyOf(now.rows[j].instant));
    if (it == rowOfInstant_.end() || fileRowTaken[static_cast<std::size_t>(it->second)]) {
      allSame = false;
      continue;
    }
    fileRowTaken[static_cast<std::size_t>(it->second)] = true;
    fileRowOf[j] = it->second;
    sameAsFile[j] = sameColumns && SameReading(now.rows[j], sheet_.rows[static_cast<std::size_t>(it->second)]) &&
                    refusedNow[j] == refusedOfRow_[static_cast<std::size_t>(it->second)];
    allSame = allSame && sameAsFile[j];
  }
  // The sheet as read, in whatever order: the file as it is.
  if (allSame) return bytes_;

  std::string_view firstEnding = LineEndText(LineEnd::Lf);
  if (!records.empty() && records.front().lineEnd != LineEnd::None) firstEnding = LineEndText(records.front().lineEnd);

  // The matched rows that stay in their place; the others, moved or new, go
  // before the next row that stays, or after the file's last row.
  std::vector<int> order;
  std::vector<std::size_t> orderRow;
  for (std::size_t j = 0; j < now.rows.size(); ++j)
    if (fileRowOf[j] >= 0) {
      order.push_back(fileRowOf[j]);
      orderRow.push_back(j);
    }
  const std::vector<bool> inOrder = LongestInOrder(order);
  std::vector<int> staysAt(now.rows.size(), -1);  // the file row a sheet row stays at
  std::vector<int> rowStayingAt(sheet_.rows.size(), -1);
  for (std::size_t k = 0; k < order.size(); ++k)
    if (inOrder[k]) {
      staysAt[orderRow[k]] = order[k];
      rowStayingAt[static_cast<std::size_t>(order[k])] = static_cast<int>(orderRow[k]);
    }
  std::map<int, std::vector<std::size_t>> beforeFileRow;  // rows written before a file row that stays
  std::vector<std::size_t> afterLastRow;
  {
    int next = -1;
    std::vector<std::pair<std::size_t, int>> placed;
    for (std::size_t j = now.rows.size(); j-- > 0;) {
      if (staysAt[j] >= 0) {
        next = staysAt[j];
        continue;
      }
      placed.emplace_back(j, next);
    }
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
      if (it->second >= 0)
        beforeFileRow[it->second].push_back(it->first);
      else
        afterLastRow.push_back(it->first);
    }
  }

  // The text of one of the sheet's rows.
  auto rowPiece = [&](std::size_t j) {
    Piece piece;
    const int f = fileRowOf[j];
    if (f >= 0 && sameAsFile[j]) {
      const SheetRecord& record = records[static_cast<std::size_t>(recordOfRow_[static_cast<std::size_t>(f)])];
      const std::string_view all = recordBytes(record);
      const std::string_view ending = EndingOf(all, record.lineEnd);
      piece.body = std::string(all.substr(0, all.size() - ending.size()));
      piece.ending = std::string(ending);
      return piece;
    }
    if (f >= 0) {
      // The cells that stay keep their text.
      const SheetRecord& record = records[static_cast<std::size_t>(recordOfRow_[static_cast<std::size_t>(f)])];
      const std::string_view all = recordBytes(record);
      const std::string_view body = all.substr(0, all.size() - EndingOf(all, record.lineEnd).size());
      std::string raw;
      for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r') {
          std::size_t k = i;
          while (k < body.size() && body[k] == '\r') ++k;
          if (k < body.size() && body[k] == '\n') {
            i = k - 1;
            continue;
          }
        }
        raw += body[i];
      }
      const CsvRecord fields = SplitRecord(raw, record.line, separator);
      piece.body = RowCells(now.columns, now.rows[j], separator, &sheet_.rows[static_cast<std::size_t>(f)], &fields,
                            &sheet_.columns, &refusedNow[j], &refusedOfRow_[static_cast<std::size_t>(f)]);
      // A row whose text stayed (a column added that it leaves empty) keeps
      // its line end too.
      if (piece.body == body) piece.ending = std::string(EndingOf(all, record.lineEnd));
    } else {
      piece.body = RowCells(now.columns, now.rows[j], separator, nullptr, nullptr, nullptr, &refusedNow[j]);
    }
    return piece;
  };

  // The notes: each of the file's kept where the sheet still has it, the
  // sheet's others written where they stand among them.
  const std::vector<std::string>& fileNotes = sheet_.notes;
  const std::vector<std::string>& notes = now.notes;
  std::vector<std::vector<std::string>> notesBefore(fileNotes.size());
  std::vector<int> noteAs(fileNotes.size(), -1);  // -1 dropped, 0 kept, 1 replaced by replacement[k]
  std::vector<std::string> replacement(fileNotes.size());
  std::vector<std::string> notesAfter;
  {
    std::size_t j = 0;
    auto laterInFile = [&](const std::string& note, std::size_t from) {
      return std::find(fileNotes.begin() + static_cast<std::ptrdiff_t>(from), fileNotes.end(), note) !=
             fileNotes.end();
    };
    for (std::size_t k = 0; k < fileNotes.size(); ++k) {
      if (j < notes.size() && notes[j] == fileNotes[k]) {
        noteAs[k] = 0;
        ++j;
        continue;
      }
      const auto found = std::find(notes.begin() + static_cast<std::ptrdiff_t>(j), notes.end(), fileNotes[k]);
      if (found != notes.end() && !laterInFile(notes[j], k + 1)) {
        for (; notes.begin() + static_cast<std::ptrdiff_t>(j) != found; ++j) notesBefore[k].push_back(notes[j]);
        noteAs[k] = 0;
        ++j;
      } else if (j < notes.size() && !laterInFile(notes[j], k)) {
        noteAs[k] = 1;
        replacement[k] = notes[j++];
      }
    }
    for (; j < notes.size(); ++j) notesAfter.push_back(notes[j]);
  }

  std::vector<Piece> pieces;
  auto keep = [&](const SheetRecord& record) {
    const std::string_view all = recordBytes(record);
    const std::string_view ending = EndingOf(all, record.lineEnd);
    pieces.push_back(Piece{std::string(all.substr(0, all.size() - ending.size())), std::string(ending)});
  };
  auto write = [&](std::string body) { pieces.push_back(Piece{std::move(body), {}}); };

  int lastNoteRecord = -1, lastRowRecord = -1;
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    if (records[static_cast<std::size_t>(r)].role == SheetRecord::Role::Note) lastNoteRecord = r;
    if (records[static_cast<std::size_t>(r)].role == SheetRecord::Role::Row) lastRowRecord = r;
  }
  auto writeRows = [&](const std::vector<std::size_t>& rows) {
    for (std::size_t j : rows) pieces.push_back(rowPiece(j));
  };
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    const SheetRecord& record = records[static_cast<std::size_t>(r)];
    switch (record.role) {
      case SheetRecord::Role::Blank: keep(record); break;
      case SheetRecord::Role::Note: {
        const std::size_t k = static_cast<std::size_t>(record.index);
        for (const std::string& note : notesBefore[k]) write(NoteLine(note, separator));
        if (noteAs[k] == 0) keep(record);
        if (noteAs[k] == 1) write(NoteLine(replacement[k], separator));
        if (r == lastNoteRecord)
          for (const std::string& note : notesAfter) write(NoteLine(note, separator));
        break;
      }
      case SheetRecord::Role::Header:
        if (lastNoteRecord < 0)
          for (const std::string& note : notesAfter) write(NoteLine(note, separator));
        if (sameColumns)
          keep(record);
        else
          write(HeaderLine(now.columns, separator));
        if (lastRowRecord < 0) writeRows(afterLastRow);
        break;
      case SheetRecord::Role::Row: {
        const int f = record.index;
        if (const auto before = beforeFileRow.find(f); before != beforeFileRow.end()) writeRows(before->second);
        if (const int j = rowStayingAt[static_cast<std::size_t>(f)]; j >= 0)
          pieces.push_back(rowPiece(static_cast<std::size_t>(j)));
        if (r == lastRowRecord) writeRows(afterLastRow);
        break;
      }
    }
  }

  // Every line ends as it did, a new one as the file's first line; the last
  // line ends, or does not, as the file's last line did.
  std::string out;
  if (layout_.byteOrderMark) out += kByteOrderMark;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    out += pieces[i].body;
    const bool last = i + 1 == pieces.size();
    const std::string& ending = pieces[i].ending;
    if (last && !layout_.lastLineEnds) {
      if (ending.find('\n') == std::string::npos) {
        // The stray carriage returns a last line without a break ended with.
        out += ending;
      } else if (pieces.size() == 1 && pieces[i].body.find('\r') != std::string::npos) {
        // A file of one line that holds a carriage return reads as one whose
        // lines end with CR alone: it keeps its line break.
        out += ending;
      }
      break;
    }
    // A line that is no longer last takes a line break after the stray
    // carriage returns it ended with (which the reader drops again).
    out += ending.find('\n') == std::string::npos ? ending + std::string(firstEnding) : ending;
  }
  return out;
}

}  // namespace analysis
