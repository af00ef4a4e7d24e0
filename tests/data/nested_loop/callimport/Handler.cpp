// A handler that waits for a reply in a local event loop.
void Handler() {
    QEventLoop wait;
    QObject::connect(reply, &Reply::finished, &wait, &QEventLoop::quit);
    wait.exec();
}
