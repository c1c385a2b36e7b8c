// ThreadSanitizer build only: tells the sanitizer how Qt orders the project's threads. Qt 5 implements QMutex,
// QSemaphore and QReadWriteLock with futexes inside libQt5Core, which is not instrumented, and hands events
// (queued calls and signals, deleteLater) to another thread through a list guarded by such a mutex, so the
// sanitizer sees none of it and reports every access that these order as a race. Five kinds of annotation, each
// ordering only what Qt orders:
// - the lock functions: every target of the TSan build is linked with --wrap for them (NQ_TSAN_QT_WRAPPED in
//   CMakeLists.txt), so a call of the project's code to Qt's function X goes to __wrap_X here, which calls Qt's
//   own (__real_X) between the sanitizer's annotations; Qt's libraries call their own functions unchanged;
// - the event hand-off: posting an event to a thread wakes that thread's GLib context, which this library
//   interposes (g_main_context_wakeup) to release on the context, and a delivery by Qt's posted-event loop
//   acquires the context of the thread that took the event from its list (a Qt event callback); a sent event
//   acquires nothing, wherever it lives; the project's own posts also release on the event before Qt lists it,
//   which its delivery acquires;
// - a thread's end: QThread::start connects the thread's finished signal, emitted on the thread as it ends, to a
//   release (once for each thread object, made on no object of its own), and QThread::wait acquires once the
//   thread has ended; start itself returns at once;
// - a queued call of a function object (QMetaObject::invokeMethod): the call acquires what its caller released
//   as it queued it, and a blocking one releases when it is done, which its caller acquires once it returns;
// - work handed to a thread pool as a function (QImage's conversions and smooth scaling run segments of an image
//   on the global pool): this library comes before libQt5Core in the lookup order, so every other library's call
//   of QThreadPool::start comes here; queuing releases on that pool and the work acquires on it before it runs.
#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <glib.h>
#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <unordered_set>

#define NQ_EXPORT extern "C" __attribute__((visibility("default")))

// Qt's own functions, by the names the linker gives them under --wrap.
extern "C" {
void __real__ZN6QMutex4lockEv(QMutex*);
bool __real__ZN6QMutex7tryLockEi(QMutex*, int);
void __real__ZN6QMutex6unlockEv(QMutex*);
void __real__ZN6QMutexD1Ev(QMutex*);
void __real__ZN6QMutexD2Ev(QMutex*);
void __real__ZN14QReadWriteLock11lockForReadEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock14tryLockForReadEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock14tryLockForReadEi(QReadWriteLock*, int);
void __real__ZN14QReadWriteLock12lockForWriteEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock15tryLockForWriteEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock15tryLockForWriteEi(QReadWriteLock*, int);
void __real__ZN14QReadWriteLock6unlockEv(QReadWriteLock*);
void __real__ZN14QReadWriteLockD1Ev(QReadWriteLock*);
void __real__ZN14QReadWriteLockD2Ev(QReadWriteLock*);
bool __real__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(QWaitCondition*, QMutex*, QDeadlineTimer);
bool __real__ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition*, QMutex*, unsigned long);
bool __real__ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(
    QWaitCondition*, QReadWriteLock*, QDeadlineTimer);
bool __real__ZN14QWaitCondition4waitEP14QReadWriteLockm(QWaitCondition*, QReadWriteLock*, unsigned long);
void __real__ZN10QSemaphore7acquireEi(QSemaphore*, int);
bool __real__ZN10QSemaphore10tryAcquireEi(QSemaphore*, int);
bool __real__ZN10QSemaphore10tryAcquireEii(QSemaphore*, int, int);
void __real__ZN10QSemaphore7releaseEi(QSemaphore*, int);
void __real__ZN16QCoreApplication9postEventEP7QObjectP6QEventi(QObject*, QEvent*, int);
void __real__ZN7QThread5startENS_8PriorityE(QThread*, QThread::Priority);
bool __real__ZN7QThread4waitE14QDeadlineTimer(QThread*, QDeadlineTimer);
bool __real__ZN7QThread4waitEm(QThread*, unsigned long);
bool __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
}

namespace {

void preLock(void* lock, unsigned flags) { __tsan_mutex_pre_lock(lock, flags); }
void postLock(void* lock, unsigned flags) { __tsan_mutex_post_lock(lock, flags, 0); }
void preUnlock(void* lock, unsigned flags) { __tsan_mutex_pre_unlock(lock, flags); }
void postUnlock(void* lock, unsigned flags) { __tsan_mutex_post_unlock(lock, flags); }

unsigned tryFlags(bool locked, unsigned flags)
{
    return locked ? flags | __tsan_mutex_try_lock : flags | __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed;
}

// The read-write locks this thread holds, innermost last, each with whether it holds it for reading, so that an
// unlock and a wait annotate the mode the lock was taken in. Plain data, so that the thread-local storage needs no
// initialisation.
struct HeldLock {
    const QReadWriteLock* lock;
    bool read;
};
constexpr int kMaxHeld = 64;
thread_local HeldLock tHeld[kMaxHeld];
thread_local int tHeldCount = 0;

void pushHeld(const QReadWriteLock* lock, bool read)
{
    if (tHeldCount < kMaxHeld) {
        tHeld[tHeldCount++] = {lock, read};
    }
}

bool holdsForWriting(const QReadWriteLock* lock)
{
    for (int i = 0; i < tHeldCount; ++i) {
        if (tHeld[i].lock == lock && !tHeld[i].read) {
            return true;
        }
    }
    return false;
}

// Forgets this thread's innermost hold of lock; whether it was for reading (false when unknown).
bool popHeld(const QReadWriteLock* lock)
{
    for (int i = tHeldCount - 1; i >= 0; --i) {
        if (tHeld[i].lock == lock) {
            const bool read = tHeld[i].read;
            for (int j = i; j + 1 < tHeldCount; ++j) {
                tHeld[j] = tHeld[j + 1];
            }
            --tHeldCount;
            return read;
        }
    }
    return false;
}

// A lock for reading taken by the thread that holds the lock for writing counts as another write hold in Qt's
// recursive locks, and so it does here.
unsigned readFlags(const QReadWriteLock* lock) { return holdsForWriting(lock) ? 0 : __tsan_mutex_read_lock; }

template <typename Wait>
bool waitReleasing(QReadWriteLock* lock, Wait wait)
{
    const bool read = popHeld(lock);
    const unsigned flags = read ? __tsan_mutex_read_lock : 0;
    preUnlock(lock, flags);
    postUnlock(lock, flags);
    const bool woken = wait();
    preLock(lock, flags);
    postLock(lock, flags);
    pushHeld(lock, read);
    return woken;
}

template <typename Wait>
bool waitReleasing(QMutex* mutex, Wait wait)
{
    preUnlock(mutex, 0);
    postUnlock(mutex, 0);
    const bool woken = wait();
    preLock(mutex, 0);
    postLock(mutex, 0);
    return woken;
}

} // namespace

// QMutex
NQ_EXPORT void __wrap__ZN6QMutex4lockEv(QMutex* mutex)
{
    preLock(mutex, 0);
    __real__ZN6QMutex4lockEv(mutex);
    postLock(mutex, 0);
}

NQ_EXPORT bool __wrap__ZN6QMutex7tryLockEi(QMutex* mutex, int timeout)
{
    preLock(mutex, __tsan_mutex_try_lock);
    const bool locked = __real__ZN6QMutex7tryLockEi(mutex, timeout);
    postLock(mutex, tryFlags(locked, 0));
    return locked;
}

NQ_EXPORT void __wrap__ZN6QMutex6unlockEv(QMutex* mutex)
{
    preUnlock(mutex, 0);
    __real__ZN6QMutex6unlockEv(mutex);
    postUnlock(mutex, 0);
}

NQ_EXPORT void __wrap__ZN6QMutexD1Ev(QMutex* mutex)
{
    __tsan_mutex_destroy(mutex, 0);
    __real__ZN6QMutexD1Ev(mutex);
}

NQ_EXPORT void __wrap__ZN6QMutexD2Ev(QMutex* mutex)
{
    __tsan_mutex_destroy(mutex, 0);
    __real__ZN6QMutexD2Ev(mutex);
}

// QReadWriteLock
NQ_EXPORT void __wrap__ZN14QReadWriteLock11lockForReadEv(QReadWriteLock* lock)
{
    const unsigned flags = readFlags(lock);
    preLock(lock, flags);
    __real__ZN14QReadWriteLock11lockForReadEv(lock);
    postLock(lock, flags);
    pushHeld(lock, flags != 0);
}

namespace {

template <typename TryLock>
bool tryLockForRead(QReadWriteLock* lock, TryLock tryLock)
{
    const unsigned flags = readFlags(lock);
    preLock(lock, flags | __tsan_mutex_try_lock);
    const bool locked = tryLock();
    postLock(lock, tryFlags(locked, flags));
    if (locked) {
        pushHeld(lock, flags != 0);
    }
    return locked;
}

template <typename TryLock>
bool tryLockForWrite(QReadWriteLock* lock, TryLock tryLock)
{
    preLock(lock, __tsan_mutex_try_lock);
    const bool locked = tryLock();
    postLock(lock, tryFlags(locked, 0));
    if (locked) {
        pushHeld(lock, false);
    }
    return locked;
}

} // namespace

NQ_EXPORT bool __wrap__ZN14QReadWriteLock14tryLockForReadEv(QReadWriteLock* lock)
{
    return tryLockForRead(lock, [lock] { return __real__ZN14QReadWriteLock14tryLockForReadEv(lock); });
}

NQ_EXPORT bool __wrap__ZN14QReadWriteLock14tryLockForReadEi(QReadWriteLock* lock, int timeout)
{
    return tryLockForRead(lock, [=] { return __real__ZN14QReadWriteLock14tryLockForReadEi(lock, timeout); });
}

NQ_EXPORT void __wrap__ZN14QReadWriteLock12lockForWriteEv(QReadWriteLock* lock)
{
    preLock(lock, 0);
    __real__ZN14QReadWriteLock12lockForWriteEv(lock);
    postLock(lock, 0);
    pushHeld(lock, false);
}

NQ_EXPORT bool __wrap__ZN14QReadWriteLock15tryLockForWriteEv(QReadWriteLock* lock)
{
    return tryLockForWrite(lock, [lock] { return __real__ZN14QReadWriteLock15tryLockForWriteEv(lock); });
}

NQ_EXPORT bool __wrap__ZN14QReadWriteLock15tryLockForWriteEi(QReadWriteLock* lock, int timeout)
{
    return tryLockForWrite(lock, [=] { return __real__ZN14QReadWriteLock15tryLockForWriteEi(lock, timeout); });
}

NQ_EXPORT void __wrap__ZN14QReadWriteLock6unlockEv(QReadWriteLock* lock)
{
    const unsigned flags = popHeld(lock) ? __tsan_mutex_read_lock : 0;
    preUnlock(lock, flags);
    __real__ZN14QReadWriteLock6unlockEv(lock);
    postUnlock(lock, flags);
}

NQ_EXPORT void __wrap__ZN14QReadWriteLockD1Ev(QReadWriteLock* lock)
{
    __tsan_mutex_destroy(lock, 0);
    __real__ZN14QReadWriteLockD1Ev(lock);
}

NQ_EXPORT void __wrap__ZN14QReadWriteLockD2Ev(QReadWriteLock* lock)
{
    __tsan_mutex_destroy(lock, 0);
    __real__ZN14QReadWriteLockD2Ev(lock);
}

// QWaitCondition: a wait releases the lock and takes it again before it returns, both inside libQt5Core.
NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(
    QWaitCondition* condition, QMutex* mutex, QDeadlineTimer deadline)
{
    return waitReleasing(
        mutex, [=] { return __real__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(condition, mutex, deadline); });
}

NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition* condition, QMutex* mutex, unsigned long time)
{
    return waitReleasing(mutex, [=] { return __real__ZN14QWaitCondition4waitEP6QMutexm(condition, mutex, time); });
}

NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(
    QWaitCondition* condition, QReadWriteLock* lock, QDeadlineTimer deadline)
{
    return waitReleasing(lock,
        [=] { return __real__ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(condition, lock, deadline); });
}

NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP14QReadWriteLockm(
    QWaitCondition* condition, QReadWriteLock* lock, unsigned long time)
{
    return waitReleasing(
        lock, [=] { return __real__ZN14QWaitCondition4waitEP14QReadWriteLockm(condition, lock, time); });
}

// QSemaphore: a release happens before every acquire it lets through.
NQ_EXPORT void __wrap__ZN10QSemaphore7acquireEi(QSemaphore* semaphore, int n)
{
    __real__ZN10QSemaphore7acquireEi(semaphore, n);
    __tsan_acquire(semaphore);
}

NQ_EXPORT bool __wrap__ZN10QSemaphore10tryAcquireEi(QSemaphore* semaphore, int n)
{
    const bool acquired = __real__ZN10QSemaphore10tryAcquireEi(semaphore, n);
    if (acquired) {
        __tsan_acquire(semaphore);
    }
    return acquired;
}

NQ_EXPORT bool __wrap__ZN10QSemaphore10tryAcquireEii(QSemaphore* semaphore, int n, int timeout)
{
    const bool acquired = __real__ZN10QSemaphore10tryAcquireEii(semaphore, n, timeout);
    if (acquired) {
        __tsan_acquire(semaphore);
    }
    return acquired;
}

NQ_EXPORT void __wrap__ZN10QSemaphore7releaseEi(QSemaphore* semaphore, int n)
{
    __tsan_release(semaphore);
    __real__ZN10QSemaphore7releaseEi(semaphore, n);
}

// The event hand-off. Qt takes a posted event from the receiving thread's list under the list's mutex, so everything
// posted to a thread before it takes an event happens before that event's delivery. Posting wakes the receiving
// thread's event dispatcher, whose GLib context this library interposes (g_main_context_wakeup) to release on the
// context; a delivery acquires that context only when Qt's posted-event loop (QCoreApplicationPrivate::
// sendPostedEvents) delivers it and the thread has a dispatcher to take it from its list (a Qt event callback). An
// event sent (QCoreApplication::sendEvent, a child's ChildAdded), on the stack or on the heap, orders nothing, and a
// thread without an event dispatcher has no posts to acquire.
namespace {

// The code of a function of Qt's.
struct Code {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool holds(std::uintptr_t pc) const { return pc >= begin && pc < end; }
};

Code codeOf(const char* name, const char* version)
{
    void* start = dlvsym(RTLD_DEFAULT, name, version);
    Dl_info info;
    ElfW(Sym)* symbol = nullptr;
    if (start == nullptr || dladdr1(start, &info, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) == 0
        || symbol == nullptr || symbol->st_size == 0) {
        std::fprintf(stderr, "TsanQt: no code of %s in Qt\n", name);
        std::abort();
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    return {begin, begin + symbol->st_size};
}

// Qt's functions that call the event callback (QCoreApplication::notifyInternal2 through QInternal::
// activateCallbacks), and the posted-event loop, which calls them for each event it takes from a thread's list.
Code gNotify;
Code gActivateCallbacks;
Code gPostedEventLoop;

struct DelivererWalk {
    int frames = 0;
    bool inNotify = false;
    bool posted = false;
};

// Walks the stack from the event callback up to the first frame past Qt's notification: the deliverer.
_Unwind_Reason_Code delivererStep(_Unwind_Context* context, void* data)
{
    auto* walk = static_cast<DelivererWalk*>(data);
    if (++walk->frames > 16) {
        return _URC_END_OF_STACK;
    }
    // A return address: the call before it.
    const std::uintptr_t pc = _Unwind_GetIP(context) - 1;
    if (gNotify.holds(pc) || gActivateCallbacks.holds(pc)) {
        walk->inNotify = true;
        return _URC_NO_REASON;
    }
    if (!walk->inNotify) {
        return _URC_NO_REASON; // this library's own frames
    }
    walk->posted = gPostedEventLoop.holds(pc);
    return _URC_END_OF_STACK;
}

// Whether the event being notified was taken from a thread's list of posted events by Qt's loop.
bool deliveredFromPostedEvents()
{
    DelivererWalk walk;
    _Unwind_Backtrace(delivererStep, &walk);
    return walk.posted;
}

// Reads a pointer that this thread is not yet ordered after (a capture of work queued on another thread), unseen by
// the sanitizer: the read is what tells the thread what to acquire.
__attribute__((no_sanitize_thread, noipa)) void* unseenLoad(void* const* from) { return *from; }

// The GLib context this thread's event dispatcher waits on and is woken through: its thread-default context, or
// the global default one (the main thread's, which GLib reports as no thread-default).
void* dispatcherContext()
{
    GMainContext* context = g_main_context_get_thread_default();
    return context != nullptr ? context : g_main_context_default();
}

// The callback's data: the receiver, the event and where the result goes. An event the project's code posted was
// also released on as it was posted, before Qt put it in the list.
bool acquireBeforeDelivery(void** data)
{
    auto* event = static_cast<QEvent*>(data[1]);
    if (event != nullptr && QAbstractEventDispatcher::instance() != nullptr && deliveredFromPostedEvents()) {
        __tsan_acquire(event);
        __tsan_acquire(dispatcherContext());
    }
    return false;
}

using Wakeup = void (*)(GMainContext*);
using PoolStart = void (*)(QThreadPool*, std::function<void()>, int);

// The functions this library comes before, found once as it loads, before any thread of the process's own runs.
Wakeup gGlibWakeup = nullptr;
PoolStart gQtPoolStart = nullptr;

template <typename Function>
Function next(const char* name, const char* version)
{
    void* found = version != nullptr ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "TsanQt: no %s after this library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

__attribute__((constructor)) void setUp()
{
    gGlibWakeup = next<Wakeup>("g_main_context_wakeup", nullptr);
    gQtPoolStart = next<PoolStart>("_ZN11QThreadPool5startESt8functionIFvvEEi", "Qt_5");
    gNotify = codeOf("_ZN16QCoreApplication15notifyInternal2EP7QObjectP6QEvent", "Qt_5");
    gActivateCallbacks = codeOf("_ZN9QInternal17activateCallbacksENS_8CallbackEPPv", "Qt_5");
    gPostedEventLoop
        = codeOf("_ZN23QCoreApplicationPrivate16sendPostedEventsEP7QObjectiP11QThreadData", "Qt_5_PRIVATE_API");
    QInternal::registerCallback(QInternal::EventNotifyCallback, acquireBeforeDelivery);
}

} // namespace

// The project's posts: the release on the event comes before the receiving thread can take it, where the wake-up's
// release on the context comes after Qt has put it in the list.
NQ_EXPORT void __wrap__ZN16QCoreApplication9postEventEP7QObjectP6QEventi(
    QObject* receiver, QEvent* event, int priority)
{
    __tsan_release(event);
    __real__ZN16QCoreApplication9postEventEP7QObjectP6QEventi(receiver, event, priority);
}

// Called by Qt's event dispatcher whenever an event is posted to the thread that owns context.
NQ_EXPORT void g_main_context_wakeup(GMainContext* context)
{
    __tsan_release(context != nullptr ? static_cast<void*>(context) : static_cast<void*>(g_main_context_default()));
    gGlibWakeup(context);
}

// Work handed to a thread pool. Each pool guards its queue with a mutex of its own inside libQt5Core: queuing
// releases on the pool and the work acquires on it before it touches anything (its own captures included).
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    void* pool = this;
    std::function<void()> work = [pool, run = std::move(functionToRun)] {
        __tsan_acquire(unseenLoad(&pool));
        run();
    };
    __tsan_release(pool);
    gQtPoolStart(this, std::move(work), priority);
}

// A thread's end. Its start needs nothing: the sanitizer sees the thread created (pthread_create) after everything
// its starter did before, and an event posted to it before its dispatcher exists is left unannotated, as start
// never waits for the thread. The release is connected once for each thread object, with the thread itself as the
// connection's context (no object of its own: a child made from another thread than the thread object's is refused
// by Qt), and forgotten when the thread object goes.
namespace {

// The thread objects whose end is hooked, kept to the process's end: a thread object may go after static
// destruction.
struct Hooked {
    std::mutex mutex;
    std::unordered_set<const QThread*> threads;
};

Hooked& hooked()
{
    static auto* all = new Hooked;
    return *all;
}

} // namespace

NQ_EXPORT void __wrap__ZN7QThread5startENS_8PriorityE(QThread* thread, QThread::Priority priority)
{
    bool hook = false;
    {
        std::lock_guard<std::mutex> lock(hooked().mutex);
        hook = hooked().threads.insert(thread).second;
    }
    if (hook) {
        QObject::connect(
            thread, &QThread::finished, thread, [thread] { __tsan_release(thread); }, Qt::DirectConnection);
        QObject::connect(thread, &QObject::destroyed, [thread] {
            std::lock_guard<std::mutex> lock(hooked().mutex);
            hooked().threads.erase(thread);
        });
    }
    __real__ZN7QThread5startENS_8PriorityE(thread, priority);
}

NQ_EXPORT bool __wrap__ZN7QThread4waitE14QDeadlineTimer(QThread* thread, QDeadlineTimer deadline)
{
    const bool ended = __real__ZN7QThread4waitE14QDeadlineTimer(thread, deadline);
    if (ended) {
        __tsan_acquire(thread);
    }
    return ended;
}

NQ_EXPORT bool __wrap__ZN7QThread4waitEm(QThread* thread, unsigned long time)
{
    const bool ended = __real__ZN7QThread4waitEm(thread, time);
    if (ended) {
        __tsan_acquire(thread);
    }
    return ended;
}

// Queued calls.
namespace {

// A slot object that hands a call of another, which it owns, from the caller's thread to the receiver's: it
// acquires on itself before the call, which its caller released as it queued it, and releases after; a blocking
// call's slot also releases on done, which its caller acquires once the call returns. A queued call's slot lives on
// the heap, and whichever thread drops its last reference (inside Qt) acquires before it frees it and the other; a
// blocking call's lives on its caller's stack, and Qt drops its last reference to it before the call returns.
class HandOffSlot : public QtPrivate::QSlotObjectBase {
public:
    HandOffSlot(QtPrivate::QSlotObjectBase* inner, void* done)
        : QSlotObjectBase(&impl)
        , mInner(inner)
        , mDone(done)
    {
    }

private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void** arguments, bool* result)
    {
        auto* slot = static_cast<HandOffSlot*>(self);
        switch (which) {
        case Destroy:
            __tsan_acquire(slot);
            if (slot->mDone == nullptr) {
                slot->mInner->destroyIfLastRef();
                delete slot;
            }
            break;
        case Call:
            __tsan_acquire(slot);
            slot->mInner->call(receiver, arguments);
            __tsan_release(slot);
            if (slot->mDone != nullptr) {
                __tsan_release(slot->mDone);
            }
            break;
        case Compare:
            *result = slot->mInner->compare(arguments);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* mInner;
    void* mDone;
};

} // namespace

NQ_EXPORT bool __wrap__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* result)
{
    if (type == Qt::DirectConnection) {
        return __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
            object, slot, type, result);
    }
    if (type != Qt::BlockingQueuedConnection) {
        // Queued, or queued when the receiver lives on another thread: Qt owns the one reference it is given.
        auto* handOff = new HandOffSlot(slot, nullptr);
        __tsan_release(handOff);
        return __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
            object, handOff, type, result);
    }
    char done = 0;
    HandOffSlot handOff(slot, &done);
    __tsan_release(&handOff);
    const bool invoked =
        __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
            object, &handOff, type, result);
    __tsan_acquire(&done);
    // The reference the call was given.
    slot->destroyIfLastRef();
    return invoked;
}
