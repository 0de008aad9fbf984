// kelmor-plan: placeholder entry point of the skeleton, replaced by the tool.
int main() { return 2; }
