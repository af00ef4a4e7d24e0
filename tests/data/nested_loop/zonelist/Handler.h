// A loop that asks the keyboard for Cancel by running the event loop.
inline void Handler() {
    for (int i = 0; i < n && !fw::UserCancelled(); ++i) {
    }
}
