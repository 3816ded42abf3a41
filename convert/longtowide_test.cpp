/*
 * Tests longtowide against an in-memory reference that applies the conversion rules directly, and
 * checks its error paths. The fixture works inside a "work" subdirectory and lists both it and its
 * parent before and after each run, so any leftover or misplaced working file shows up as a
 * difference. The random test varies column order, header lines, line endings, padding, short
 * lines, missing final breaks and optional sample and marker lists. The other tests check each
 * error message, sample identifiers that look like paths, argument checks and exhaustion of
 * working file names.
 */
#include "convert/longtowide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <unistd.h>

#include "model/elementarymarker_plain.h"
#include "util/console.h"
#include "util/strictnum.h"
#include "util/testutil.h"

namespace fs = std::filesystem;

namespace tavix {

namespace {

class LongToWide : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // Working one level down lets listing() catch files written into the parent.
    enter("work");
  }
  static void put(const std::string& name, const std::string& text) {
    // Binary mode writes "\r\n" exactly as given.
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the working directory and its parent (nothing may appear outside).
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(".."))
      names.insert("../" + e.path().filename().string());
    return names;
  }
};

// Splits on every tab: "" gives one empty field and "a\t" gives "a" and "".
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t t; (t = s.find('\t', from)) != std::string::npos; from = t + 1)
    out.push_back(s.substr(from, t - from));
  out.push_back(s.substr(from));
  return out;
}

// Same defaults as LongToWideSettings.
struct Settings {
  int header = 1, a1 = 5, a2 = 6, sid = 4, mid = 1, mchr = 2, mpos = 3;
  std::string samples, markers;
};

// The wide table straight from the rules, in memory; empty when no sample is kept.
// `absent` receives the listed samples the table lacks, in list order.
std::string reference(const std::string& input, const Settings& st,
                      std::vector<std::string>& absent) {
  std::vector<std::string> lines;
  std::stringstream ss(input);
  for (std::string l; std::getline(ss, l);) lines.push_back(l);
  // The first line is taken as a header and only the first field of each later line is kept. A
  // trailing '\r' is stripped only from a line with no tab, e.g. "rs3\r" becomes "rs3". Empty ids
  // are dropped, and an unreadable file gives an empty list.
  auto readList = [](const std::string& name, std::vector<std::string>& ids) {
    std::ifstream in(name, std::ios::binary);
    std::string l;
    if (!in || !std::getline(in, l)) return;
    while (std::getline(in, l)) {
      std::string id = split(l)[0];
      if (id.find('\t') == std::string::npos && !id.empty() && id.back() == '\r' &&
          l.find('\t') == std::string::npos)
        id.pop_back();
      if (!id.empty()) ids.push_back(id);
    }
  };
  std::vector<std::string> sampleList, markerList;
  if (!st.samples.empty()) readList(st.samples, sampleList);
  if (!st.markers.empty()) readList(st.markers, markerList);
  std::map<std::string, int> position;
  // List position gives each listed sample its output column; a repeated name keeps its last
  // position.
  for (size_t k = 0; k < sampleList.size(); ++k) position[sampleList[k]] = static_cast<int>(k);
  const std::set<std::string> wanted(markerList.begin(), markerList.end());

  // M is the largest column used; lines with fewer fields are ignored.
  const int M = std::max({st.a1, st.a2, st.sid, st.mid, st.mchr, st.mpos});
  std::map<std::string, std::vector<std::vector<std::string>>> records;
  std::map<std::string, int> key;
  std::string previous;
  bool open = false;
  for (size_t i = static_cast<size_t>(st.header); i < lines.size(); ++i) {
    std::vector<std::string> f = split(lines[i]);
    if (static_cast<int>(f.size()) < M) continue;
    // Only when the line has exactly M fields is its last field a used column, so only then is a
    // trailing '\r' stripped from it.
    if (static_cast<int>(f.size()) == M && !f.back().empty() && f.back().back() == '\r')
      f.back().pop_back();
    const std::string& s = f[st.sid - 1];
    // Admission is decided when a run of a sample starts. A sample seen before is reopened; a new
    // one is kept only if there is no list or the list names it. Its column is its order of first
    // appearance, or its list position.
    if (s != previous) {
      open = key.count(s) > 0;
      if (!open && (position.empty() || position.count(s))) {
        key[s] = position.empty() ? static_cast<int>(key.size()) : position[s];
        // An entry is created even if the marker filter later drops every one of its records.
        records[s];
        open = true;
      }
      previous = s;
    }
    if (!open || (!wanted.empty() && !wanted.count(f[st.mid - 1]))) continue;
    records[s].push_back(
        {f[st.mid - 1], f[st.mchr - 1], f[st.mpos - 1], f[st.a1 - 1] + f[st.a2 - 1]});
  }
  // Listed samples never seen, returned sorted by their list position.
  std::vector<std::pair<int, std::string>> missing;
  for (const auto& [s, k] : position)
    if (!key.count(s)) missing.emplace_back(k, s);
  std::sort(missing.begin(), missing.end());
  absent.clear();
  for (const auto& m : missing) absent.push_back(m.second);
  if (key.empty()) return "";
  std::vector<std::pair<int, std::string>> order;
  for (const auto& [s, k] : key) order.emplace_back(k, s);
  std::sort(order.begin(), order.end());
  // Rows follow the first sample's records, and each row's index is stored as its genotype text so
  // the other samples' k-th records can be found after sorting.
  const auto& first = records[order[0].second];
  std::vector<ElementaryMarker> rows;
  for (size_t k = 0; k < first.size(); ++k) {
    int pos;
    EXPECT_TRUE(wholeInt(first[k][2], pos)) << first[k][2];
    rows.emplace_back(first[k][0], first[k][1], pos, std::to_string(k));
  }
  // stable_sort keeps the input order among rows that compare equal.
  std::stable_sort(rows.begin(), rows.end());
  std::string out = "MarkerID\tMarkerChr\tMarkerPos";
  for (const auto& o : order) out += "\t" + o.second;
  for (const auto& r : rows) {
    out += "\n" + r.returnElementaryMarkerID() + "\t" + r.returnElementaryMarkerChr() + "\t" +
           std::to_string(r.returnElementaryMarkerPosition());
    const size_t k = std::stoul(r.returnElementaryMarkerGenotype());
    // The k-th record of every sample is used, relying on the generator giving each sample the
    // same markers in the same order.
    for (const auto& o : order) out += "\t" + records[o.second][k][3];
  }
  return out;
}

int run(const Settings& st, const std::string& out = "w.mar") {
  return convertLongToWide("long.txt", out, st.header, st.a1, st.a2, st.samples, st.markers, st.sid,
                           st.mid, st.mchr, st.mpos);
}

}  // namespace

// Random long tables (columns anywhere, header counts, interleaved runs, short and
// long lines, CRLF, lists) against the in-memory reference; only the output stays.
TEST_F(LongToWide, RandomTablesMatchReference) {
  // A fixed seed keeps failures reproducible.
  std::mt19937 rng(2024);
  std::vector<std::string> sampleIds;
  for (int k = 0; k < 505; ++k) sampleIds.push_back(std::string("S") + std::to_string(k));
  const std::vector<std::string> chrs = {"1", "2", "10", "X", "Y", "MT", "01", "chr2", "22"};
  const std::vector<std::string> poss = {"150",   "00150", "20", "300",    "1000", "-4",
                                         "1.5e2", "2e+01", " 7", "1000.0", "150"};
  const char* bases[] = {"A", "C", "G", "T", "0", "-", "NA"};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    Settings st;
    // M is 6 to 8; the first six shuffled column numbers are used and any remaining columns hold
    // "pad".
    const int M = 6 + static_cast<int>(rng() % 3);
    std::vector<int> cols(M);
    for (int k = 0; k < M; ++k) cols[k] = k + 1;
    if (rng() % 2) std::shuffle(cols.begin(), cols.end(), rng);
    st.mid = cols[0], st.mchr = cols[1], st.mpos = cols[2], st.sid = cols[3], st.a1 = cols[4],
    st.a2 = cols[5];
    st.header = 1 + static_cast<int>(rng() % 3);
    const bool crlf = rng() % 3 == 0;
    // Round 7 uses all 505 sample ids with 2 markers.
    const int nSamples = round == 7 ? 505 : 1 + static_cast<int>(rng() % 9);
    const int nMarkers = round == 7 ? 2 : static_cast<int>(rng() % 25);

    std::vector<std::vector<std::string>> markers;
    for (int m = 0; m < nMarkers; ++m)
      markers.push_back(
          {"rs" + std::to_string(m), chrs[rng() % chrs.size()], poss[rng() % poss.size()]});
    // Records of each sample in marker order, emitted in random runs.
    std::vector<size_t> next(nSamples, 0);
    std::string text;
    for (int h = 0; h < st.header; ++h) text += "head\ter" + std::to_string(h) + "\n";
    auto emit = [&](const std::vector<std::string>& fields) {
      for (size_t k = 0; k < fields.size(); ++k) text += (k ? "\t" : "") + fields[k];
      text += crlf ? "\r\n" : "\n";
    };
    size_t left = static_cast<size_t>(nSamples) * nMarkers;
    while (left > 0) {
      const int s = static_cast<int>(rng() % nSamples);
      size_t run = 1 + rng() % 6;
      while (run-- > 0 && next[s] < markers.size()) {
        // One record in five gets two extra padding fields, so its '\r' lands on an unused field.
        std::vector<std::string> f(M + (rng() % 5 == 0 ? 2 : 0), "pad");
        const auto& mk = markers[next[s]++];
        f[st.mid - 1] = mk[0], f[st.mchr - 1] = mk[1], f[st.mpos - 1] = mk[2];
        f[st.sid - 1] = sampleIds[s];
        f[st.a1 - 1] = bases[rng() % 7], f[st.a2 - 1] = bases[rng() % 7];
        emit(f);
        --left;
        if (rng() % 10 == 0)
          emit(std::vector<std::string>(*std::max_element(cols.begin(), cols.begin() + 6) - 1,
                                        "short"));
      }
    }
    // In CRLF mode this leaves a '\r' ending the last line.
    if (rng() % 2 && !text.empty()) text.pop_back();  // no final line break
    put("long.txt", text);
    if (rng() % 3 == 0) {
      st.samples = "samples.txt";
      std::string list = "ID\n";
      for (int k = 0; k < 5; ++k)
        list += std::string("S") + std::to_string(rng() % (nSamples + 2)) + "\tx\n";
      if (rng() % 4 == 0) list = "ID\n";
      put(st.samples, list);
    }
    if (rng() % 3 == 0) {
      // One time in four the settings name absent.txt while only markers.txt is written, so the
      // named list does not exist.
      st.markers = rng() % 4 ? "markers.txt" : "absent.txt";
      std::string list = "ID\r\n";
      for (int k = 0; k < 8; ++k) list += std::string("rs") + std::to_string(rng() % 30) + "\r\n";
      put("markers.txt", list);
    }
    const auto before = listing();
    std::vector<std::string> absent;
    const std::string want = reference(text, st, absent);
    const int status = run(st);
    // Checked in order: missing marker list, listed samples absent while some are kept, nothing
    // kept, success.
    if (st.markers == "absent.txt") {
      EXPECT_EQ(status, kExitError);
      EXPECT_NE(console().find("ERROR: Cannot open marker list absent.txt."), std::string::npos);
      EXPECT_EQ(listing(), before);
    } else if (!want.empty() && !absent.empty()) {
      EXPECT_EQ(status, kExitError);
      std::string names;
      for (const std::string& a : absent) names += (names.empty() ? "" : ", ") + a;
      EXPECT_NE(console().find("ERROR: " + std::to_string(absent.size()) +
                               (absent.size() == 1 ? " sample of samples.txt is"
                                                   : " samples of samples.txt are") +
                               " not in long.txt: " + names + "."),
                std::string::npos)
          << console();
      EXPECT_EQ(listing(), before);
    } else if (want.empty()) {
      EXPECT_EQ(status, kExitError);
      EXPECT_NE(console().find("ERROR: No samples found in input file long.txt"),
                std::string::npos);
      EXPECT_EQ(listing(), before);
    } else {
      ASSERT_EQ(status, kExitOk) << console();
      EXPECT_EQ(slurp("w.mar"), want);
      auto after = listing();
      after.erase("w.mar");
      // Only the output may be new; every working file must be gone.
      EXPECT_EQ(after, before);
      fs::remove("w.mar");
    }
    for (const char* f : {"long.txt", "samples.txt", "markers.txt"}) fs::remove(f);
    clearConsole();
  }
}

// Each mended error: exit 1, an ERROR line, and nothing left but the inputs.
TEST_F(LongToWide, ErrorsLeaveNoWorkingFiles) {
  const std::string head = "m\tc\tp\ts\ta\tb\n";
  // Cases: a marker out of the first sample's order, too few records, too many records, header
  // only, a line one field short, and an empty sample identifier.
  const std::pair<std::string, std::string> cases[] = {
      {head + "M1\t1\t5\tS1\tA\tA\nM2\t1\t6\tS1\tA\tA\nM2\t1\t6\tS2\tA\tA\nM1\t1\t5\tS2\tA\tA",
       "ERROR: Record 1 of sample S2 names marker M2 where the first sample S1 names marker M1."},
      {head + "M1\t1\t5\tS1\tA\tA\nM2\t1\t6\tS1\tA\tA\nM1\t1\t5\tS2\tA\tA",
       "ERROR: Sample S2 has only 1 records; record 2 of the first sample S1 names marker M2."},
      {head + "M1\t1\t5\tS1\tA\tA\nM1\t1\t5\tS2\tA\tA\nM2\t1\t6\tS2\tA\tA",
       "ERROR: Sample S2 has more records than the first sample S1: its record 2 names marker "
       "M2 after the first sample's 1 records."},
      {head,
       "ERROR: No samples found in input file long.txt (no line with at least 6 fields of "
       "a wanted sample)."},
      {head + "M1\t1\t5\tS1\tA", "ERROR: No samples found in input file long.txt"},
      {head + "M1\t1\t5\tS1\tA\tA\nM1\t1\t5\t\tA\tA",
       "ERROR: Line 3 of long.txt has an empty sample identifier."},
  };
  for (const auto& [text, message] : cases) {
    put("long.txt", text);
    // An existing output sits in place before each run.
    put("w.mar", "old table");
    const auto before = listing();
    EXPECT_EQ(run(Settings{}), kExitError);
    EXPECT_NE(console().find(message), std::string::npos) << console();
    auto after = listing();
    // A mismatch is found while the output is being rewritten: it goes as well.
    if (!fs::exists("w.mar")) after.insert("w.mar");
    EXPECT_EQ(after, before);
    clearConsole();
  }
}

// Unsafe sample identifiers keep their text in the table but their working files
// stay in the current directory, and a long identifier still gets a file.
TEST_F(LongToWide, UnsafeSampleIdentifiers) {
  // Identifiers with separators, an absolute path, "..", a space and 400 characters.
  const std::string ids[] = {"../up", "/tmp/abs", "a/b", std::string(400, 'L'), "..", "x y"};
  std::string text = "h\n", header = "MarkerID\tMarkerChr\tMarkerPos", row = "M1\t1\t5";
  for (const auto& id : ids) {
    text += "M1\t1\t5\t" + id + "\tA\tG\n";
    header += "\t" + id;
    row += "\tAG";
  }
  put("long.txt", text);
  const auto before = listing();
  ASSERT_EQ(run(Settings{}), kExitOk) << console();
  // Each identifier appears unchanged as a column name.
  EXPECT_EQ(slurp("w.mar"), header + "\n" + row);
  auto after = listing();
  after.erase("w.mar");
  EXPECT_EQ(after, before);
}

TEST_F(LongToWide, ArgumentChecks) {
  put("long.txt", "h\nM1\t1\t5\tS1\tA\tG\n");
  Settings st;
  st.header = 0;
  EXPECT_EQ(run(st), kExitError);
  st = Settings{};
  st.mpos = -1;
  EXPECT_EQ(run(st), kExitError);
  // A missing input fails before the banner is printed and without creating the output.
  EXPECT_EQ(convertLongToWide("nope.txt", "w.mar", 1, 5, 6, "", "", 4, 1, 2, 3), kExitError);
  EXPECT_FALSE(fs::exists("w.mar"));
  EXPECT_EQ(console().find("TRANSFORMING"), std::string::npos);

  // A stale working file of the output is never overwritten.
  put("w.mar.tmp", "someone's file");
  EXPECT_EQ(run(Settings{}), kExitError);
  EXPECT_EQ(slurp("w.mar.tmp"), "someone's file");
  EXPECT_FALSE(fs::exists("w.mar"));
}

TEST_F(LongToWide, NoFreeWorkingFileName) {
  put("long.txt", "h\nM1\t1\t5\tS0\tA\tG\nM1\t1\t5\tS1\tA\tG\n");
  // All 900 names S1100.tmp to S1999.tmp are taken for sample S1.
  for (int k = 100; k <= 999; ++k) put("S1" + std::to_string(k) + ".tmp", "taken");
  const auto before = listing();
  EXPECT_EQ(run(Settings{}), kExitError);
  EXPECT_NE(console().find("\nERROR: No free working file name for sample S1 (S1100.tmp to "
                           "S1999.tmp all exist).\n"),
            std::string::npos);
  // Unchanged listing: the working file already made for S0 is removed too.
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(slurp("S1555.tmp"), "taken");
}

}  // namespace tavix
