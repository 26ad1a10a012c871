// The shell's settings and style readers: each file is parsed once into an
// index of its keys and parsed again only when it changes on disk.
#pragma once

#include <cstdint>

struct TextureItem;

// The value of the first line whose key matches (ignoring case, with or
// without the closing colon), or the default. The text stays valid until the
// next call of any reader.
const char* RcReadString(const char* file, const char* key, const char* defaultText);
int RcReadInt(const char* file, const char* key, int defaultValue);
bool RcReadBool(const char* file, const char* key, bool defaultValue);
// "#RRGGBB" or "#RGB" as a COLORREF (red in the lowest byte); a value that
// cannot be read falls back to the default text, and that to black.
uint32_t RcReadColor(const char* file, const char* key, const char* defaultText);

// Parses one colour text; false when it is not "#RRGGBB" or "#RGB".
bool RcParseColor(const char* text, uint32_t* color);

// Texture words in any case into the record's gradient type and parent flag.
void RcParseTexture(const char* text, TextureItem* item);

// Tells whether a file exists and gives its modification stamp and size; a
// file is parsed again when either changes. The default asks stat(); the
// Windows shell sets one with the file system's full time resolution.
using RcFileStampFunction = bool (*)(const char* file, uint64_t* stamp, uint64_t* size);
void RcSetFileStampFunction(RcFileStampFunction stamp);

// By default a file's stamp is asked at every read. Once the shell calls
// RcCheckStampsOncePerTurn, a file's stamp is asked at its first read after
// each RcNewTurn and not again until the next, so that a plugin reading thirty
// keys per icon asks the file system once. The shell starts a turn for every
// message its loop dispatches and for every message it hands to its plugins,
// so an edit is always seen by the next command.
void RcCheckStampsOncePerTurn(bool once);
void RcNewTurn();

// Forgets every parsed file.
void RcClearCache();
// How many times files were parsed from disk since the start.
unsigned RcParseCount();
