/*
 * Stands in for a terminal under test: key input comes from queues, and time is a number that
 * moves only when the code sleeps or a wait times out. The push functions fill the queues, and the
 * callbacks given to installBackend drain them from the front. Each callback finds its Headless
 * through the backend's context pointer, so that object must stay alive while the backend is in
 * use.
 */
#include "platform/headless.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace {

Headless& self(void* context) {
  return *static_cast<Headless*>(context);
}

void present(void* context) {
  Headless& h = self(context);
  ++h.presents;
  if (h.recordFrames) {
    h.frames.push_back({{videoCells(), videoCells() + gridBytes()}, h.now});
  }
}

bool keyWaiting(void* context, int timeoutMs) {
  Headless& h = self(context);
  // A wait without a time-out always finds a key: once the script and the Esc keys after it are
  // used up, takeKey stops the test, where a wait that kept finding nothing would spin forever.
  if (timeoutMs < 0) return true;
  if (h.pollsSeeNoKeys) return false;
  return !h.keys.empty() || h.escapesAfterScript > 0;
}

// A ready descriptor wins over a queued key, and the fake clock moves only when neither is found.
// With a time-out of 5000 and realWaitMs 2000, poll blocks for at most 2000 real milliseconds,
// then now grows by 5,000,000.
int waitKeyOrReady(void* context, int fd, short events, int timeoutMs) {
  Headless& h = self(context);
  h.presentsAtWaits.push_back(h.presents);
  if (fd >= 0) {
    pollfd watch = {fd, events, 0};
    int realMs = timeoutMs < 0 ? h.realWaitMs : std::min(timeoutMs, h.realWaitMs);
    int ready;
    // A signal restarts the wait at full length; another poll error leaves ready negative and
    // counts as not ready.
    while ((ready = poll(&watch, 1, realMs)) < 0 && errno == EINTR) {
    }
    if (ready > 0) return kWaitReady;
  }
  if (keyWaiting(context, 0)) return kWaitKey;
  if (timeoutMs < 0) {
    std::fputs("headless: a wait without a time-out found neither a key nor a descriptor\n",
               stderr);
    std::abort();
  }
  h.now += static_cast<uint64_t>(timeoutMs) * 1000u;
  return kWaitTimedOut;
}

KeyWord takeKey(void* context) {
  Headless& h = self(context);
  ++h.keysRead;
  if (!h.keys.empty()) {
    KeyWord word = h.keys.front();
    h.keys.pop_front();
    // The cell is stored before the word is returned, so the caller can read machine().click at
    // once.
    if (word == KeyWordClick && !h.clicks.empty()) {
      machine().click = h.clicks.front();
      h.clicks.pop_front();
    }
    if (word == KeyWordResize && !h.resizes.empty()) {
      h.display = h.resizes.front();
      h.resizes.pop_front();
    }
    return word;
  }
  // With 200 to start with, the 201st read past the script aborts.
  if (h.escapesAfterScript-- > 0) return KeyWordEsc;
  std::fputs("headless: the key script ran out and the code under test kept reading keys\n",
             stderr);
  std::abort();
}

uint64_t microseconds(void* context) {
  return self(context).now;
}
void sleepFor(void* context, uint32_t duration) {
  self(context).now += duration;
}
void bell(void* context) {
  ++self(context).bells;
}

GridSize displaySize(void* context) {
  return self(context).display;
}

const char* environment(void* context, const char* name) {
  Headless& h = self(context);
  auto it = h.env.find(name);
  return it == h.env.end() ? nullptr : it->second.c_str();
}

[[noreturn]] void endOfInput(void*) {
  std::fputs("headless: end of input\n", stderr);
  std::abort();
}

}  // namespace

void installHeadless(Headless& h) {
  MachineBackend b;
  b.context = &h;
  b.present = present;
  b.keyWaiting = keyWaiting;
  b.takeKey = takeKey;
  b.waitKeyOrReady = waitKeyOrReady;
  b.microseconds = microseconds;
  b.sleepMicroseconds = sleepFor;
  b.bell = bell;
  b.environment = environment;
  b.displaySize = displaySize;
  b.endOfInput = endOfInput;
  installBackend(b);
}

// An 'a' (0x61) is queued as 0x0061, without a scan code; 0x4820 becomes KeyWordUp, 0x4800.
void pushKey(Headless& h, KeyCode keyCode) {
  h.keys.push_back(keyWordOf(keyCode));
}

void pushKeys(Headless& h, std::initializer_list<KeyCode> keyCodes) {
  for (KeyCode k : keyCodes) pushKey(h, k);
}

void pushClick(Headless& h, int column, int row) {
  h.keys.push_back(KeyWordClick);
  h.clicks.push_back({column, row});
}

void pushResize(Headless& h, int columns, int rows) {
  h.keys.push_back(KeyWordResize);
  h.resizes.push_back({columns, rows});
}

void pushText(Headless& h, std::string_view cp437) {
  // Without the cast, a signed char of 0x80 would widen to 0xFF80.
  for (char c : cp437) pushKey(h, static_cast<uint8_t>(c));
}

void pushTyped(Headless& h, std::string_view utf8) {
  KeyDecoder decoder;
  for (char c : utf8) feedKeyDecoder(decoder, static_cast<uint8_t>(c));
  // Settles an ESC at the end of the text, which would otherwise stay pending and never reach
  // keys.
  timeOutKeyDecoder(decoder);
  h.keys.insert(h.keys.end(), decoder.keys.begin(), decoder.keys.end());
  h.bells += decoder.refusedCharacters;
}
