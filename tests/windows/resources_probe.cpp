// An executable that carries nothing but the window's resource script, so a test can read the version record
// and the icon through the Windows loader, as the system reads them from the built window.
int main() {
    return 0;
}
