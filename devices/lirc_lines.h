// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// lircd's line protocol as a client hears it. lircd writes one line per
// decoded key:
//
//   <code, hex> <repeat count, hex> <button> <remote>\n
//
// e.g. "0000000000ff30cf 00 KEY_1 livingroom". Replies to commands come as
// blocks from "BEGIN" to "END" (lircd also broadcasts "BEGIN SIGHUP END"
// when it rereads its configuration); those, over-long lines and lines that
// are not text are no keys and are skipped.
//
// A block that does not end (a "BEGIN" and no "END", from a peer that is no
// lircd or a lircd that died mid-reply) would swallow every key after it, so
// a block is given up after kMaxReplyLines lines (and by the receiver after
// kReplyMs): its key lines are then handed on as keys, the rest is dropped.

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace irlpt {

struct LircKey {
  std::string button;
  std::string remote;
  unsigned repeat = 0;  // 0: a new press; 1, 2, ...: the key is held

  // The code the windows learn and match: "<button> <remote>".
  std::string code() const { return button + ' ' + remote; }
};

// One line without its newline; a key, or nothing when it is no key line.
std::optional<LircKey> ParseLircLine(std::string_view line);

// Cuts the byte stream into lines and keeps only key lines. Holds at most
// kMaxLine bytes of an unfinished line, so a stream without newlines costs
// no memory.
class LircLineReader {
 public:
  static constexpr std::size_t kMaxLine = 512;
  // lircd's longest reply to anything a client of ours hears is a few lines
  // (BEGIN, command, SUCCESS, DATA, count, data, END).
  static constexpr std::size_t kMaxReplyLines = 8;
  static constexpr int kReplyMs = 1000;

  // Appends the keys found in `bytes` to `keys`.
  void feed(const QByteArray& bytes, std::vector<LircKey>& keys);
  // A new connection starts a new stream.
  void reset();
  // Between a "BEGIN" and its "END".
  bool inReply() const { return inBlock_; }
  // Gives up the open block (it took too long): its key lines become keys.
  void dropReply(std::vector<LircKey>& keys);
  // Whether a block was given up since the last call.
  bool takeDroppedReply() { return std::exchange(dropped_, false); }

 private:
  void line(std::string_view text, std::vector<LircKey>& keys);

  std::string partial_;
  bool overlong_ = false;           // the current line passed kMaxLine: skip to its end
  bool inBlock_ = false;            // between BEGIN and END
  std::vector<std::string> block_;  // the open block's lines, at most kMaxReplyLines
  bool dropped_ = false;
};

}  // namespace irlpt
