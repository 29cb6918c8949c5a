#include "app/Shell.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include "platform/core/Signals.h"

namespace app {

namespace {

constexpr bool Ends = true, Stays = false;
constexpr bool Box = true, NoBox = false;
constexpr bool Rescue = true, NoRescue = false;

// clang-format off
// The end of the game. A row is how the end came; its four cells are
// [nothing unsaved, save works], [nothing unsaved, save fails],
// [results unsaved, save works], [results unsaved, save fails].
// - The player's close tells a failed save, and stays open only for
//   results it would lose.
// - Logging out saves and tells a failure; the session manager ends the
//   game afterwards (a signal, or the display going).
// - A signal, a lost display or a fault: nobody answers a box, so a failed
//   save keeps unsaved results in a rescue file. A lost display saves only
//   what is unsaved, and always ends with 1, as Qt ends a process that lost
//   its display; so does a fault.
constexpr struct {
    EndCause cause;
    EndRule cells[4];
} kEndTable[] = {
    {EndCause::Close,       {{Ends, NoBox, NoRescue, 0}, {Ends, Box, NoRescue, 0},   {Ends, NoBox, NoRescue, 0}, {Stays, Box, NoRescue, 0}}},
    {EndCause::Logout,      {{Stays, NoBox, NoRescue, 0}, {Stays, Box, NoRescue, 0}, {Stays, NoBox, NoRescue, 0}, {Stays, Box, NoRescue, 0}}},
    {EndCause::Signal,      {{Ends, NoBox, NoRescue, 0}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 0}, {Ends, NoBox, Rescue, 1}}},
    {EndCause::DisplayLost, {{Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, Rescue, 1}}},
    {EndCause::Fault,       {{Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, Rescue, 1}}},
};
// clang-format on

// Ends that come whatever the player would answer.
bool Certain(EndCause cause) {
    return cause == EndCause::Signal || cause == EndCause::DisplayLost || cause == EndCause::Fault;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

}  // namespace

EndRule RuleFor(EndCause cause, bool unsaved, bool saveWorks) {
    for (const auto& row : kEndTable)
        if (row.cause == cause) return row.cells[(unsaved ? 2 : 0) + (saveWorks ? 0 : 1)];
    return {};
}

Shell::Shell(ShellOptions options) : session_(std::move(options.store), std::move(options.today)) {
    retry_.setInterval(20);
    connect(&retry_, &QTimer::timeout, this, [this] { Attempt(); });
    window_ = std::make_unique<TMainForm>(session_, std::move(options.deal), std::move(options.outlets));
    MainForm = window_.get();
    window_->installEventFilter(this);
}

Shell::~Shell() {
    HoldInput(false);
    if (MainForm == window_.get()) MainForm = nullptr;
    window_.reset();
}

void Shell::HearEnds(QGuiApplication& app) {
    platform::OnEndSignals(this, [this] { End(EndCause::Signal); });
    // Logging out: the session manager asks us to save before it ends us.
    connect(&app, &QGuiApplication::commitDataRequest, this, [this] { End(EndCause::Logout); });
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close) {
        if (over_) return false;
        closing_ = true;
        End(EndCause::Close);
        closing_ = false;
        if (over_) return false;
        event->ignore();
        return true;
    }
    return inputHeld_ && IsInput(event->type());
}

std::optional<EndRule> Shell::End(EndCause cause) {
    if (over_) return ended_;
    const bool certain = Certain(cause);
    if (certain) {
        // The name typed into an open result dialog is entered first.
        try {
            session_.EnterOpenResult();
        } catch (...) {
            // Out of memory: the save goes on without it.
        }
    }
    const auto now = std::chrono::steady_clock::now();
    if (waiting_) {
        // A save of this run waits for another copy: a close waits too, and
        // an end that must come takes the wait over, for a few seconds more
        // at most.
        if (!certain) return std::nullopt;
        waiting_->cause = cause;
        waiting_->unsaved = waiting_->unsaved || session_.Unsaved();
        waiting_->until = std::min(waiting_->until, now + kEndWait);
    } else {
        const bool unsaved = session_.Unsaved();
        if (cause == EndCause::DisplayLost && !unsaved) return Finish(cause, unsaved, std::nullopt);
        waiting_ = Waiting{cause, unsaved, now + (certain ? kEndWait : kCloseWait)};
    }
    std::optional<EndRule> rule = Attempt();
    // No loop is left to retry from: the wait is here.
    while (!rule && waiting_ && loopGone_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        rule = Attempt();
    }
    return rule;
}

std::optional<EndRule> Shell::Attempt() {
    if (!waiting_) return std::nullopt;
    const bool last = std::chrono::steady_clock::now() >= waiting_->until;
    std::optional<platform::Exception> error;
    try {
        if (!session_.TrySave(last)) {
            if (!retry_.isActive() && !loopGone_) {
                session_.HoldClock(true);
                HoldInput(true);
                retry_.start();
            }
            return std::nullopt;
        }
    } catch (const platform::Exception& e) {
        error = e;
    } catch (const std::bad_alloc&) {
        error = platform::OutOfMemory();
    } catch (const std::exception& e) {
        error = platform::Exception(e.what());
    }
    retry_.stop();
    session_.HoldClock(false);
    HoldInput(false);
    const Waiting done = *std::exchange(waiting_, std::nullopt);
    return Finish(done.cause, done.unsaved, error);
}

EndRule Shell::Finish(EndCause cause, bool unsaved, const std::optional<platform::Exception>& error) {
    const EndRule rule = RuleFor(cause, unsaved, !error);
    if (error && rule.errorBox) {
        window_->ShowError(*error);
        // A signal ended the game while the box was open.
        if (over_) return ended_;
    } else if (error && rule.gameEnds) {
        Report(*error, rule.rescueFile);
    }
    if (rule.gameEnds) {
        over_ = true;
        ended_ = rule;
        if (cause == EndCause::Signal)
            CloseWindows();
        else if (cause == EndCause::Close && !closing_)
            // The close waited for the save; it goes through now.
            window_->close();
    }
    return rule;
}

void Shell::Report(const platform::Exception& error, bool rescue) noexcept {
    try {
        std::string line = "Zelumo: " + error.Message();
        if (rescue) {
            const std::string file = session_.Rescue();
            line += file.empty() ? "; this run's results are lost" : "; the table is kept in " + file;
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    } catch (...) {
        // Nobody is left to tell.
    }
}

void Shell::CloseWindows() {
    // Each box's own loop ends once this returns; the window closes after.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_.get()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        QTimer::singleShot(0, this, [this] { CloseWindows(); });
        return;
    }
    // Inside its close already (its error box was open), the window goes
    // on there; closed already, it stays so.
    if (window_->isVisible()) window_->close();
}

void Shell::HoldInput(bool held) {
    if (held == inputHeld_ || !qApp) return;
    inputHeld_ = held;
    if (held)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void Shell::LoopEnded() {
    loopGone_ = true;
    if (!over_) End(faulted_ ? EndCause::Fault : EndCause::DisplayLost);
}

}  // namespace app
