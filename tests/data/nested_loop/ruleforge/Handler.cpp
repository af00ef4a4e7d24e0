// A handler that runs the pending events itself.
void Handler() {
    QCoreApplication::processEvents();
}
