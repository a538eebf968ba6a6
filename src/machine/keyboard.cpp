// The BIOS keyboard ring: 16 words at 0040:001E, head and tail offsets at 0040:001A/001C.
#include <cstring>

#include "machine/byte_order.h"
#include "machine/machine.h"

namespace {

uint16_t ReadBiosWord(uint16_t offset) { return LittleWord(BiosDataArea + offset); }

void WriteBiosWord(uint16_t offset, uint16_t value) { PutLittleWord(BiosDataArea + offset, value); }

bool ValidRingOffset(uint16_t offset) {
  return offset >= KeyboardRingStart && offset < KeyboardRingEnd && (offset & 1) == 0;
}

uint16_t NextRingOffset(uint16_t offset) {
  offset += 2;
  return offset == KeyboardRingEnd ? KeyboardRingStart : offset;
}

// The program can write any word into the BIOS data area (WriteWord, FlushKeyboard); offsets
// that no BIOS would hold are taken as an empty ring rather than followed outside it.
bool RingOffsets(uint16_t* head, uint16_t* tail) {
  *head = ReadBiosWord(KeyboardHeadOffset);
  *tail = ReadBiosWord(KeyboardTailOffset);
  if (ValidRingOffset(*head) && ValidRingOffset(*tail)) return true;
  MachineResetKeyboard();
  *head = *tail = KeyboardRingStart;
  return false;
}

}  // namespace

void MachineResetKeyboard() {
  WriteBiosWord(KeyboardHeadOffset, KeyboardRingStart);
  WriteBiosWord(KeyboardTailOffset, KeyboardRingStart);
}

bool MachineTypeKey(uint16_t keyWord) {
  uint16_t head, tail;
  RingOffsets(&head, &tail);
  uint16_t next = NextRingOffset(tail);
  if (next == head) return false;  // full: the BIOS drops the key (and would beep)
  WriteBiosWord(tail, keyWord);
  WriteBiosWord(KeyboardTailOffset, next);
  return true;
}

bool MachineTakeKey(uint16_t* keyWord) {
  MachineKeyboardAccess();
  uint16_t head, tail;
  RingOffsets(&head, &tail);
  if (head == tail) return false;
  *keyWord = ReadBiosWord(head);
  WriteBiosWord(KeyboardHeadOffset, NextRingOffset(head));
  return true;
}

int MachineKeysWaiting() {
  MachineKeyboardAccess();
  uint16_t head, tail;
  RingOffsets(&head, &tail);
  int bytes = tail >= head ? tail - head : (KeyboardRingEnd - head) + (tail - KeyboardRingStart);
  return bytes / 2;
}
