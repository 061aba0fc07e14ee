// A FIFO for the tests of reads that must refuse one rather than wait on it. Nothing ever writes
// to it; a read that would still wait for a writer is released after a deadline by a writer
// that opens it and closes it at once, so that such a read ends (with an empty file) and its
// test fails rather than hangs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

class Fifo {
 public:
  static constexpr std::chrono::seconds kDeadline{10};

  explicit Fifo(std::string path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path_);
    watchdog_ = std::thread([this] { Watch(); });
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  ~Fifo() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_all();
    watchdog_.join();
    ::unlink(path_.c_str());
  }

  const std::string& Path() const { return path_; }

  // Whether a reader was found waiting on the FIFO after the deadline, and released.
  bool ReleasedAWaitingReader() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_.wait_for(lock, kDeadline, [this] { return done_; })) return;
    // Past the deadline: a writer's open that does not wait succeeds only while a reader has
    // the FIFO open, which is then let go on with an empty file. Tried until the test ends.
    while (!done_) {
      const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) {
        ::close(writer);
        released_ = true;
      }
      woken_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
    }
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  bool released_ = false;
  std::thread watchdog_;
};

}  // namespace testing_support
