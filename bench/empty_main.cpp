// The empty C++ program the console solver's start-up is measured against.
int main() { return 0; }
