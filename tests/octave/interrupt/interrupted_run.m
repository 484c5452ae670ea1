function interrupted_run(ring, coef, rings)
% INTERRUPTED_RUN  A run that never ends on its own, inside a function with an onCleanup:
% interrupt_test.sh interrupts it and checks that the cleanup runs and the session goes on.
% With rings > 1, a batch of that many copies of the ring on 2 threads.
cleanup = onCleanup(@() disp('interrupted_run: cleanup ran'));
disp('interrupted_run: started');
fflush(stdout);
if rings == 1
  ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', Inf);
else
  ringmech.relax(repmat(ring, 1, rings), coef, 'StepLength', 0.005, 'Steps', Inf, 'Threads', 2);
end
disp('interrupted_run: relax returned');
end
