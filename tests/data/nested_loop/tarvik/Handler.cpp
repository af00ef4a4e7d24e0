// A handler that waits by running the event loop: what the check refuses.
void Handler() {
    fw::DoEvents(200);
}
