// A save that lets the status line paint by running the event loop: what the check refuses.
// A call in a comment is no call:
// fw::DoEvents(100);
void Save() {
    status->SetText("Saving ...");
    fw::DoEvents(0);
}
