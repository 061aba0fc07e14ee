// Test helpers for the Qt backend: a FormEvents that records every call as one line, and a
// driver that acts on modal dialogs as they appear while a service call blocks in exec().
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string_view>

#include "platform/Services.h"

namespace testing_support {

// Lines such as "key 37", "up left 5 -3", "menu Exit1".
class RecordingEvents : public platform::FormEvents {
 public:
  QStringList calls;

  void OnShow() override { calls << "show"; }
  void OnKeyDown(std::uint16_t key) override { calls << QString("key %1").arg(key); }
  void OnMouseUp(platform::MouseButton button, std::int32_t x, std::int32_t y) override {
    const char* name = button == platform::MouseButton::Left    ? "left"
                       : button == platform::MouseButton::Right ? "right"
                                                                : "middle";
    calls << QString("up %1 %2 %3").arg(name).arg(x).arg(y);
  }
  bool OnMenu(std::string_view name) override {
    calls << "menu " + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return true;
  }
  void OnOpenLevel(const std::string& path) override {
    calls << "open " + QString::fromStdString(path);
  }
};

// Each step waits for a visible active modal widget of its type, then acts on it (usually
// closing it, which lets the blocked exec() return). A step whose dialog does not appear within
// the deadline is recorded in Failure() and every open modal widget is closed, so a test never
// hangs on a dialog nobody answers.
class ModalDriver {
 public:
  static constexpr int kDeadlineMs = 10000;

  ModalDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  }

  template <typename Dialog>
  void Then(std::function<void(Dialog&)> action) {
    steps_.push_back({Dialog::staticMetaObject.className(), [action](QWidget* widget) {
                        auto* dialog = qobject_cast<Dialog*>(widget);
                        if (dialog == nullptr) return false;
                        action(*dialog);
                        return true;
                      }});
    if (!timer_.isActive()) {
      waited_.start();
      timer_.start();
    }
  }

  // True when every step has run and none timed out.
  bool Finished() const { return steps_.empty() && failure_.isEmpty(); }
  const QString& Failure() const { return failure_; }

 private:
  struct Step {
    const char* type;
    std::function<bool(QWidget*)> act;
  };

  void Poll() {
    if (steps_.empty()) {
      timer_.stop();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
      Step step = steps_.front();
      if (step.act(modal)) {
        steps_.pop_front();
        waited_.restart();
        return;
      }
    }
    if (waited_.elapsed() > kDeadlineMs) {
      failure_ = QString("no %1 appeared within %2 ms").arg(steps_.front().type).arg(kDeadlineMs);
      steps_.clear();
      for (int tries = 0; tries < 10; ++tries) {
        QWidget* open = QApplication::activeModalWidget();
        if (open == nullptr) break;
        if (auto* dialog = qobject_cast<QDialog*>(open)) {
          dialog->reject();
        } else {
          open->close();
        }
      }
    }
  }

  QTimer timer_;
  QElapsedTimer waited_;
  std::deque<Step> steps_;
  QString failure_;
};

}  // namespace testing_support
