// A library function that waits for the radio by running the event loop.
void Handler() {
    RigWait(50);
}
