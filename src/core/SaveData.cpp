/*
 * Turns the save record and its nested records into JSON and back, driven by one field list per
 * record. Reading walks the list with a Reader over a parsed tree; writing walks it either with a
 * Writer that builds a tree or with a SaveTextWriter that appends text directly. The direct path
 * keeps the texts of the backlog, download and flag elements in the SaveDataWriter, so an
 * unchanged element is compared and copied rather than formatted again. Those caches carry over
 * from one Write to the next until Clear.
 */
#include "core/SaveData.h"
#include "core/SaveDataWriter.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <type_traits>

namespace hl {

namespace {

// Each record lists its fields once, in key order; reading and writing both walk that list, so the
// two can never disagree on a key.
template <class Self, class R>
concept Is = std::same_as<std::remove_const_t<Self>, R>;

// Takes each field by mutable reference, so Fields must be given a non-const record; Writer takes
// const references and works with a const one.
struct Reader {
  const Json& j;
  template <class T>
  void operator()(const char* key, T& value) const {
    ReadField(j, key, value);
  }
};

struct Writer {
  OrderedJson& o;
  template <class T>
  void operator()(const char* key, const T& value) const {
    WriteField(o, key, value);
  }
};

// S deduces to the record or its const form, so one list serves reading and writing. The
// constraint is what tells this Fields from the others, whose parameters look the same.
template <class S, class F>
  requires Is<S, URLData>
void Fields(S& r, F&& f) {
  f("name", r.name);
  f("ver", r.ver);
  f("url", r.url);
}

template <class S, class F>
  requires Is<S, ResourceData>
void Fields(S& r, F&& f) {
  f("name", r.name);
  f("type", r.type);
  f("size", r.size);
  f("version", r.version);
  f("is_download", r.is_download);
}

template <class S, class F>
  requires Is<S, ResourceDataSet>
void Fields(S& r, F&& f) {
  f("url", r.url);
  f("list", r.list);
}

template <class S, class F>
  requires Is<S, PushData>
void Fields(S& r, F&& f) {
  f("type", r.type);
  f("identifier", r.identifier);
}

// The product pointer is not listed, so a purchase read into a fresh record has a payment_id and a
// null product.
template <class S, class F>
  requires Is<S, PaymentBuyData>
void Fields(S& r, F&& f) {
  f("payment_id", r.payment_id);
}

template <class S, class F>
  requires Is<S, SkillData>
void Fields(S& r, F&& f) {
  f("target_value", r.target_value);
}

template <class S, class F>
  requires Is<S, StoryData>
void Fields(S& r, F&& f) {
  f("chapter_id", r.chapter_id);
  f("paragraph_id", r.paragraph_id);
  f("scenario_name", r.scenario_name);
  f("is_direct", r.is_direct);
  f("download_type_name", r.download_type_name);
  f("use_ticket", r.use_ticket);
  f("is_no_ticket", r.is_no_ticket);
  f("is_reading", r.is_reading);
  f("is_pass_valid", r.is_pass_valid);
  f("is_forced", r.is_forced);
  f("is_ending", r.is_ending);
  f("mission_id", r.mission_id);
  f("skill", r.skill);
}

template <class S, class F>
  requires Is<S, BacklogData>
void Fields(S& r, F&& f) {
  f("index", r.index);
  f("name", r.name);
  f("message", r.message);
  f("isSelect", r.isSelect);
  f("voice_filename", r.voice_filename);
}

template <class S, class F>
  requires Is<S, ScenarioFlagData>
void Fields(S& r, F&& f) {
  f("key", r.key);
  f("value", r.value);
}

template <class S, class F>
  requires Is<S, ChoiceData>
void Fields(S& r, F&& f) {
  f("code", r.code);
  f("num", r.num);
}

template <class S, class F>
  requires Is<S, CurrentScenarioData>
void Fields(S& r, F&& f) {
  f("storyData", r.storyData);
  f("readLineCnt", r.readLineCnt);
  f("charaCommands", r.charaCommands);
  f("backgroundCommands", r.backgroundCommands);
  f("cutinCommands", r.cutinCommands);
  f("cutin00Commands", r.cutin00Commands);
  f("bgmName", r.bgmName);
  f("backlogDatas", r.backlogDatas);
  f("flagDatas", r.flagDatas);
  f("choiceDatas", r.choiceDatas);
  f("gotoLabel", r.gotoLabel);
}

template <class S, class F>
  requires Is<S, Vec2>
void Fields(S& r, F&& f) {
  f("x", r.x);
  f("y", r.y);
}

template <class S, class F>
  requires Is<S, LessonActiveGabage>
void Fields(S& r, F&& f) {
  f("id", r.id);
  f("prize_id", r.prize_id);
  f("position", r.position);
}

// A member missing from this list is neither read nor written, and nothing reports it. The order
// of the calls is the key order of the text.
template <class S, class F>
  requires Is<S, SaveData>
void Fields(S& r, F&& f) {
  f("social_id", r.social_id);
  f("player_id", r.player_id);
  f("is_first_time", r.is_first_time);
  f("is_first_mypage", r.is_first_mypage);
  f("is_first_flowchart", r.is_first_flowchart);
  f("is_first_achieve", r.is_first_achieve);
  f("is_first_album", r.is_first_album);
  f("is_first_lesson", r.is_first_lesson);
  f("is_first_exchanges", r.is_first_exchanges);
  f("is_first_errand", r.is_first_errand);
  f("is_first_selectRoute", r.is_first_selectRoute);
  f("urlDatas", r.urlDatas);
  f("downloadBaseUrl", r.downloadBaseUrl);
  f("downloadDatas", r.downloadDatas);
  f("downloadedTypes", r.downloadedTypes);
  f("bgm_volume", r.bgm_volume);
  f("voice_volume", r.voice_volume);
  f("se_volume", r.se_volume);
  f("is_scenario_auto", r.is_scenario_auto);
  f("is_scenario_skip", r.is_scenario_skip);
  f("is_push_notification", r.is_push_notification);
  f("pushDatas", r.pushDatas);
  f("is_text_show_at_once", r.is_text_show_at_once);
  f("paymentBuyData", r.paymentBuyData);
  f("paymentRestoreDatas", r.paymentRestoreDatas);
  f("restoredProductIds", r.restoredProductIds);
  f("currentScenarioData", r.currentScenarioData);
  f("lessonGabageUpdateSec", r.lessonGabageUpdateSec);
  f("activeGabages", r.activeGabages);
  f("is_account_kept", r.is_account_kept);
  f("text_speed", r.text_speed);
  f("auto_wait_sec", r.auto_wait_sec);
  f("is_auto_wait_voice", r.is_auto_wait_voice);
  f("is_skip_read_only", r.is_skip_read_only);
  f("is_self_voicing", r.is_self_voicing);
}

}  // namespace

// Defines both conversions for one record. JSON that is not an object leaves the record as it was.
#define HL_JSON_RECORD(Type)                        \
  void FromJson(const Json& j, Type& r) {           \
    if (j.is_object()) Fields(r, Reader{j});        \
  }                                                 \
  OrderedJson ToJson(const Type& r) {               \
    OrderedJson o = OrderedJson::object();          \
    Fields(r, Writer{o});                           \
    return o;                                       \
  }

HL_JSON_RECORD(URLData)
HL_JSON_RECORD(ResourceData)
HL_JSON_RECORD(ResourceDataSet)
HL_JSON_RECORD(PushData)
HL_JSON_RECORD(PaymentBuyData)
HL_JSON_RECORD(SkillData)
HL_JSON_RECORD(StoryData)
HL_JSON_RECORD(BacklogData)
HL_JSON_RECORD(ScenarioFlagData)
HL_JSON_RECORD(ChoiceData)
HL_JSON_RECORD(CurrentScenarioData)
HL_JSON_RECORD(Vec2)
HL_JSON_RECORD(LessonActiveGabage)
HL_JSON_RECORD(SaveData)

#undef HL_JSON_RECORD

std::string SaveData::ToJsonText() const { return DumpCompact(ToJson(*this)); }

bool SaveData::FromJsonText(const std::string& text, SaveData& out) {
  Json j = ParseJson(text);
  if (!j.is_object()) return false;
  // Parsing into a fresh record keeps values already in `out` from surviving where the text has no
  // such key.
  SaveData fresh;
  FromJson(j, fresh);
  out = std::move(fresh);
  return true;
}

}  // namespace hl

// --- writing by concatenation ---

namespace hl {

namespace {

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not one (the same
// sequences the JSON library accepts: no overlong forms, no surrogates, nothing past U+10FFFF).
size_t Utf8SequenceLength(const unsigned char* s, size_t n, size_t i) {
  // The first byte fixes the length, and for E0, ED, F0 and F4 also narrows the second byte. E3 81
  // 82 gives 3; C0 80 gives 0.
  unsigned char c = s[i];
  auto cont = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as broken.
    return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // A second byte below A0 would spell a code point under U+0800, which fits in two bytes.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  // ED A0 and above would be the surrogates U+D800 to U+DFFF.
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // F4 90 would already be U+110000.
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  // Continuation bytes without a lead, C0, C1 and F5 to FF end here.
  return 0;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& s) {
  // The whole text is checked before anything is appended, so the fallback never follows a
  // half-written string.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  // Broken UTF-8 is rare: the library's own writer replaces it exactly as the tree dump does.
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t len = Utf8SequenceLength(p, n, i);
    if (len == 0) {
      // The dump brings its own quotes and covers the entire string, hence the return.
      out += DumpCompact(OrderedJson(s));
      return;
    }
    i += len;
  }
  out.push_back('"');
  size_t run = 0;  // start of the bytes copied as they are
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    // Bytes from 0x80 up pass unescaped, so UTF-8 text is copied as it stands.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Flushes the plain bytes before the escaped one. For a"b the quote at 1 appends a, run
    // becomes 2, and the append after the loop adds b.
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        static const char* hex = "0123456789abcdef";
        out += "\\u00";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xF]);
      }
    }
  }
  out.append(s, run, n - run);
  out.push_back('"');
}

// Field visitor that writes one object's members as text. `first` belongs to a single object, so
// each nested object needs its own writer.
struct SaveTextWriter {
  std::string& out;
  SaveDataWriter* caches;  // none: nothing is kept
  bool first = true;

  template <class T>
  void operator()(const char* key, const T& value) {
    if (!first) out.push_back(',');
    first = false;
    out.push_back('"');
    out += key;  // keys are plain identifiers
    out += "\":";
    // The cache is chosen by element type, not by key: two lists of one type in the record would
    // share a cache and keep displacing each other's texts.
    if constexpr (std::is_same_v<T, std::vector<BacklogData>>) {
      if (caches) return AppendCached(value, caches->backlog_);
    } else if constexpr (std::is_same_v<T, std::vector<ResourceData>>) {
      if (caches) return AppendCached(value, caches->downloads_);
    } else if constexpr (std::is_same_v<T, std::vector<ScenarioFlagData>>) {
      if (caches) return AppendCached(value, caches->flags_);
    }
    Append(value);
  }

  void Append(bool b) { out += b ? "true" : "false"; }
  void Append(const std::string& s) { AppendJsonString(out, s); }
  void Append(float f) { out += DumpCompact(jsonfield::WriteValue(f)); }
  void Append(double d) { out += DumpCompact(jsonfield::WriteValue(d)); }
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  void Append(I i) {
    // The longest 64-bit value takes 20 characters, so to_chars has room. It writes no terminator;
    // r.ptr marks the end.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
  }
  template <class E>
    requires std::is_enum_v<E>
  void Append(E e) {
    // Enums are stored as their number, so day1 is written as 1 and renumbering would change the
    // meaning of existing saves.
    Append(static_cast<std::underlying_type_t<E>>(e));
  }
  template <class R>
    requires requires(const R& r) { ToJson(r); }
  // Takes any type that has a ToJson; the requirement tests for it without calling it.
  void Append(const R& r) {
    out.push_back('{');
    // Passing the caches on lets the backlog and flags inside currentScenarioData reach them.
    SaveTextWriter inner{out, caches};
    Fields(r, inner);
    out.push_back('}');
  }
  template <class T>
  void Append(const std::vector<T>& items) {
    out.push_back('[');
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out.push_back(',');
      Append(items[i]);
    }
    out.push_back(']');
  }

  // Elements equal to the ones their kept texts were made from reuse those texts.
  template <class T>
  void AppendCached(const std::vector<T>& items, SaveDataWriter::ListCache<T>& cache) {
    out.push_back('[');
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out.push_back(',');
      // Elements are matched by position. With A, B kept and A, C, D given, A is reused, C
      // replaces B and D is added; an insertion at the front makes the shifted elements be
      // formatted again wherever they differ from their new neighbours.
      if (i < cache.items.size() && cache.items[i] == items[i]) {
        out += cache.texts[i];
        continue;
      }
      std::string text;
      // The element gets a string of its own so that its text can be kept apart from the output;
      // nothing inside it is cached.
      SaveTextWriter{text, nullptr}.Append(items[i]);
      out += text;
      if (i < cache.items.size()) {
        cache.items[i] = items[i];
        cache.texts[i] = std::move(text);
      } else {
        // Here i equals the cache size, so the new entry lands at index i. Both vectors grow
        // together, because texts[i] must belong to items[i].
        cache.items.push_back(items[i]);
        cache.texts.push_back(std::move(text));
      }
    }
    // Drops entries past the end of a list that became shorter, keeping both vectors at the same
    // length.
    cache.items.resize(std::min(cache.items.size(), items.size()));
    cache.texts.resize(cache.items.size());
    out.push_back(']');
  }
};

const std::string& SaveDataWriter::Write(const SaveData& data) {
  // The buffer is reused, so the reference returned by the previous Write now shows the new text;
  // copy it to keep it longer.
  out_.clear();
  SaveTextWriter{out_, this}.Append(data);
  return out_;
}

// Forgets the kept elements and texts, so the next Write formats them all again. The last text in
// out_ stays.
void SaveDataWriter::Clear() {
  backlog_ = {};
  downloads_ = {};
  flags_ = {};
}

}  // namespace hl
