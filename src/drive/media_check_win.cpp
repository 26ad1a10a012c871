/*
 * Runs media checks and drive work one at a time on a single thread, which the first request
 * starts. Requests join a queue under the lock; RunChecks takes them from the front, runs them
 * with the lock released and posts a check's result to its window. StopMediaChecks drops what
 * waits and joins the thread, after which a new request starts another.
 */
#include "drive/media_check_win.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// A media check for a window, or work on a drive that posts nothing (work
// set, window null).
struct Request {
    HWND window;
    char letter;
    MediaCheck check;
    UINT message;
    DriveWork work;
};

// What the shell's thread and the checks' thread share, under the lock.
struct Checks {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Request> waiting;
    bool stopping = false;
    std::thread thread;
};

// Never destroyed with the module's globals: a thread joined from there
// would wait inside DllMain.
Checks& Shared() {
    static Checks* checks = new Checks;
    return *checks;
}

void RunChecks(Checks& checks) {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> held(checks.lock);
            checks.wake.wait(held, [&] { return checks.stopping || !checks.waiting.empty(); });
            if (checks.stopping) return;
            request = checks.waiting.front();
            checks.waiting.pop_front();
        }
        if (request.work) {
            // An exception leaving the thread's function would end the whole process.
            try {
                request.work(request.letter);
            } catch (...) {
            }
            continue;
        }
        int present = 0;
        try {
            present = request.check(request.letter) ? 1 : 0;
        } catch (...) {
            continue;
        }
        // Through unsigned char, a letter above 127 does not become a huge wParam by sign
        // extension.
        PostMessageA(request.window, request.message, static_cast<unsigned char>(request.letter), present);
    }
}

// Starts the thread when it is not running; under the lock.
void StartChecksThread(Checks& checks) {
    if (checks.thread.joinable()) return;
    checks.stopping = false;
    // The new thread first waits for the lock the caller holds, so it looks at the queue only
    // after the caller is done with it.
    checks.thread = std::thread(RunChecks, std::ref(checks));
}

}  // namespace

bool RequestMediaCheck(HWND window, char letter, MediaCheck check, UINT message) {
    if (!window || !check) return false;
    Checks& checks = Shared();
    try {
        std::lock_guard<std::mutex> held(checks.lock);
        StartChecksThread(checks);
        bool replaced = false;
        for (Request& waiting : checks.waiting) {
            if (waiting.window != window) continue;
            // The newest request takes the older one's place in the queue: if D waits for this
            // window and E is asked for, only E is checked.
            waiting = Request{window, letter, check, message, nullptr};
            replaced = true;
        }
        if (!replaced) checks.waiting.push_back(Request{window, letter, check, message, nullptr});
    } catch (...) {
        return false;  // no thread or no memory: this request is dropped
    }
    checks.wake.notify_one();
    return true;
}

bool RequestDriveWork(char letter, DriveWork work) {
    if (!work) return false;
    Checks& checks = Shared();
    try {
        std::lock_guard<std::mutex> held(checks.lock);
        StartChecksThread(checks);
        for (const Request& waiting : checks.waiting) {
            // Work already running has left the queue, so the same work asked for again then is
            // queued once more.
            if (waiting.work == work && waiting.letter == letter) return true;
        }
        checks.waiting.push_back(Request{nullptr, letter, nullptr, 0, work});
    } catch (...) {
        return false;
    }
    checks.wake.notify_one();
    return true;
}

void CancelMediaChecks(HWND window) {
    Checks& checks = Shared();
    std::lock_guard<std::mutex> held(checks.lock);
    for (auto waiting = checks.waiting.begin(); waiting != checks.waiting.end();) {
        // Drive work has a null window and stays; a check the thread has already taken still
        // posts.
        waiting = waiting->window == window ? checks.waiting.erase(waiting) : waiting + 1;
    }
}

void StopMediaChecks() {
    Checks& checks = Shared();
    {
        std::lock_guard<std::mutex> held(checks.lock);
        if (!checks.thread.joinable()) return;
        checks.stopping = true;
        checks.waiting.clear();
    }
    checks.wake.notify_all();
    // Joined without the lock: the thread needs it to see stopping, as does a running eject
    // through MediaChecksStopping.
    checks.thread.join();
    std::lock_guard<std::mutex> held(checks.lock);
    checks.stopping = false;
}

bool MediaChecksRunning() {
    Checks& checks = Shared();
    std::lock_guard<std::mutex> held(checks.lock);
    // True for an idle thread too, until StopMediaChecks has joined it.
    return checks.thread.joinable();
}

bool MediaChecksStopping() {
    Checks& checks = Shared();
    std::lock_guard<std::mutex> held(checks.lock);
    return checks.stopping;
}
