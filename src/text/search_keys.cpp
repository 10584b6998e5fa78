#include "text/search_keys.h"

namespace {

// Code page 437's letters with a mark and the letter without it; the capital letters that have
// no unmarked form pair with their small letter (Æ æ, Σ σ, Φ φ). Every other byte is a key of
// its own, but for the ASCII small letters (keyed by their capitals) and the line feed.
struct KeyPair {
  uint8_t byte;
  uint8_t key;
};
constexpr KeyPair kClassicPairs[] = {
    {0x80, 'C'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'},  {0x84, 'A'},  {0x85, 'A'},  {0x86, 'A'},
    {0x87, 'C'}, {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'},  {0x8D, 'I'},
    {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x92, 0x91}, {0x93, 'O'},  {0x94, 'O'},  {0x95, 'O'},
    {0x96, 'U'}, {0x97, 'U'}, {0x98, 'Y'}, {0x99, 'O'},  {0x9A, 'U'},  {0xA0, 'A'},  {0xA1, 'I'},
    {0xA2, 'O'}, {0xA3, 'U'}, {0xA4, 'N'}, {0xA5, 'N'},  {0xE5, 0xE4}, {0xED, 0xE8},
};

constexpr SearchKeys makeClassicKeys() {
  SearchKeys keys{};
  for (int b = 0; b < 256; ++b) keys[b] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
  for (KeyPair pair : kClassicPairs) keys[pair.byte] = pair.key;
  keys[' '] = '\n';
  return keys;
}

constexpr SearchKeys kClassicKeys = makeClassicKeys();

}  // namespace

const SearchKeys& classicSearchKeys() {
  return kClassicKeys;
}

SearchKeys searchKeys = kClassicKeys;
