#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"

namespace quillary {

// Posts one step of an expansion to a queue. Steps that a queue runs at once on the posting
// thread (the inline queues of tests) are run after the posting step has returned instead of
// inside it, so a chain of many thousand steps never deepens the stack.
void postResolutionStep(DispatchQueueProtocol &queue, DispatchQueueProtocol::Work step);

// True on the thread of the Qt application object (the main queue's thread).
bool isMainThread();

// Expansion work belongs on a worker. A family of queues whose main and global queue are one
// queue (the inline and manual queues of tests) runs everything on one thread by design, so only
// real families are checked.
void assertOffMainThread(DispatchQueueProtocol &queue);

// Whether the prototype claims the token. A prototype only claims tokens that name its kind, so
// the others are passed over without the cost of reading the token.
bool prototypeClaims(const PlaceholderPrototype &prototype, const QString &encoded);

} // namespace quillary
