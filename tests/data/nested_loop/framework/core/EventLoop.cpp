// The one place that defines DoEvents: an exception of the check.
void DoEvents(int ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
