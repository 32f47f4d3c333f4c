/* Something for the module to hold besides its resources. */
int nvres_test_module_answer(void) { return 42; }
