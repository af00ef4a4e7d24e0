// A framework helper that runs the event loop for its caller.
void Helper() {
    fw::DoEvents(10);
}
