/*
 * Turns version times into sortable file names and back, and decides from a list of versions which
 * to prune, which one an undo or redo takes and which are the redo steps. Names and times both
 * pass through a day count since 1970, and parsing ends in the same range check that the name's
 * last allowed time comes from. The choices work on plain values passed in: no files are touched
 * and no state is kept between calls, so the caller lists the folder, reads digests and acts on
 * the result.
 */
#include "icons/settings_history.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// External linkage comes from the extern declaration in the header; a namespace-scope const would
// otherwise be local to this source.
const char kHistoryFolderName[] = "quillet-history";

namespace {

constexpr uint64_t kMsPerDay = 86400000ull;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;
// "YYYYMMDD-HHMMSS-mmm"
constexpr std::size_t kStampLength = 19;

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of its year and shifts no later
    // month.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 days make 400 years, and 719468 is the count from 0000-03-01 to 1970-01-01. For
    // 1970-01-01: era 4, year 369, day 306 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days so that dividing by 365 is exact. The last term matters on day
    // 146096 only: without it the year would come out as 400 instead of 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March, so 10 and 11 are January and February of the next calendar year. Day 306
    // gives 1532 / 153 = 10, which is January 1.
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Does no bounds check: the caller must have made sure that at + count lies inside the text.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool SameIgnoringCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(left[i])) !=
            std::tolower(static_cast<unsigned char>(right[i])))
            return false;
    }
    return true;
}

// Whether the version may be put in place over a file holding fileNow.
bool ChangesTheFile(const HistoryVersion& version, const BytesDigest& fileNow) {
    // A version with an unknown digest counts as a change, so a listing that read no bytes can
    // still offer it.
    return version.holdsSettings && !(version.digestKnown && version.digest == fileNow);
}

}  // namespace

bool VersionTimeOf(const CalendarTime& calendar, VersionTime& time) {
    const CalendarTime& c = calendar;
    // The month is tested before DaysInMonth uses it as an array index. On failure time is left
    // untouched.
    if (c.year < kFirstYear || c.year > kLastYear || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
        c.minute > 59 || c.second < 0 || c.second > 59 || c.millisecond < 0 || c.millisecond > 999)
        return false;
    const int64_t days = DaysFromCivil(c.year, c.month, c.day);
    time = static_cast<uint64_t>(days) * kMsPerDay +
           static_cast<uint64_t>(((c.hour * 60 + c.minute) * 60 + c.second) * 1000 + c.millisecond);
    return true;
}

std::string VersionFileName(std::string_view baseName, VersionTime time) {
    // Beyond the last year the names hold, the last millisecond they name.
    VersionTime last = 0;
    // A fifth year digit would lengthen the name, and ParseVersionFileName would no longer
    // recognise it.
    VersionTimeOf(CalendarTime{kLastYear, 12, 31, 23, 59, 59, 999}, last);
    if (time > last) time = last;
    int year = 0, month = 0, day = 0;
    CivilFromDays(static_cast<int64_t>(time / kMsPerDay), year, month, day);
    const uint64_t inDay = time % kMsPerDay;
    char stamp[32];
    // 90123004 ms is day 1 plus 3723004 ms and gives ".19700102-010203-004".
    std::snprintf(stamp, sizeof stamp, ".%04d%02d%02d-%02d%02d%02d-%03d", year, month, day,
                  static_cast<int>(inDay / 3600000), static_cast<int>(inDay / 60000 % 60),
                  static_cast<int>(inDay / 1000 % 60), static_cast<int>(inDay % 1000));
    return std::string(baseName) + stamp;
}

bool ParseVersionFileName(std::string_view baseName, std::string_view fileName, VersionTime& time) {
    // The exact length makes every fixed index below valid, and it also turns away a version's
    // name with ".tmp" added.
    if (baseName.empty() || fileName.size() != baseName.size() + 1 + kStampLength) return false;
    if (!SameIgnoringCase(fileName.substr(0, baseName.size()), baseName)) return false;
    const std::string_view stamp = fileName.substr(baseName.size());
    if (stamp[0] != '.' || stamp[9] != '-' || stamp[16] != '-') return false;
    CalendarTime c{};
    if (!ReadDigits(stamp, 1, 4, c.year) || !ReadDigits(stamp, 5, 2, c.month) ||
        !ReadDigits(stamp, 7, 2, c.day) || !ReadDigits(stamp, 10, 2, c.hour) ||
        !ReadDigits(stamp, 12, 2, c.minute) || !ReadDigits(stamp, 14, 2, c.second) ||
        !ReadDigits(stamp, 17, 3, c.millisecond))
        return false;
    // Digits alone are not enough: "20230230" is refused here because February has no day 30.
    return VersionTimeOf(c, time);
}

// With the newest at 5000, a clock reading 4000 or 5000 gives 5001.
VersionTime NextVersionTime(VersionTime now, bool anyVersion, VersionTime newest) {
    return anyVersion && now <= newest ? newest + 1 : now;
}

std::vector<VersionTime> VersionsToPrune(const std::vector<HistoryVersion>& versions,
                                         const HistoryLimits& limits) {
    std::vector<HistoryVersion> newestFirst = versions;
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const HistoryVersion& a, const HistoryVersion& b) { return a.time > b.time; });
    std::size_t kept = 0;
    uint64_t keptBytes = 0;
    // The subtraction cannot wrap, since keptBytes never passes limits.bytes. The first version
    // that does not fit ends the run: with 5 MB allowed and sizes 3, 3, 1 from the newest, only
    // the first stays, though the last would fit.
    while (kept < newestFirst.size() && kept < limits.versions &&
           newestFirst[kept].bytes <= limits.bytes - keptBytes) {
        keptBytes += newestFirst[kept].bytes;
        ++kept;
    }
    std::vector<VersionTime> pruned;
    // Walks from the oldest back to the first one not kept; i is tested before it is lowered, so
    // an empty list is fine.
    for (std::size_t i = newestFirst.size(); i-- > kept;) pruned.push_back(newestFirst[i].time);
    return pruned;
}

int UndoTarget(const std::vector<HistoryVersion>& versions, const HistoryPosition& position,
               const BytesDigest& fileNow) {
    int best = -1;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const HistoryVersion& version = versions[i];
        // The version at the position is passed over too, as the file was given its bytes. Outside
        // the history no time bound applies, so the search starts from the newest.
        if (position.inHistory && version.time >= position.time) continue;
        if (!ChangesTheFile(version, fileNow)) continue;
        if (best < 0 || version.time > versions[best].time) best = static_cast<int>(i);
    }
    return best;
}

int RedoTarget(const std::vector<HistoryVersion>& versions, const HistoryPosition& position,
               const BytesDigest& fileNow) {
    // Outside the history position.time means nothing; its 0 would let nearly every version
    // through as a redo.
    if (!position.inHistory) return -1;
    int best = -1;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const HistoryVersion& version = versions[i];
        if (version.time <= position.time) continue;
        if (!ChangesTheFile(version, fileNow)) continue;
        // Mirrors the undo search: with versions 10, 20, 30 and the position at 10, 20 wins unless
        // it holds no settings or equals the file, and then 30 is taken.
        if (best < 0 || version.time < versions[best].time) best = static_cast<int>(i);
    }
    return best;
}

bool ReplacedIsKept(const HistoryPosition& position, FileCondition condition, const BytesDigest& fileNow) {
    // The digest comparison notices a file edited since the undo or redo, whose bytes are then not
    // in the history.
    return position.inHistory && condition == FileCondition::kHoldsSettings && position.digest == fileNow;
}

std::vector<VersionTime> RedoSteps(const std::vector<HistoryVersion>& versions,
                                   const HistoryPosition& position) {
    std::vector<VersionTime> steps;
    if (!position.inHistory) return steps;
    for (const HistoryVersion& version : versions) {
        // Unlike RedoTarget this also takes versions without settings or equal to the file, so
        // dropping the steps leaves nothing after the position.
        if (version.time > position.time) steps.push_back(version.time);
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}
