import { startFailurePage } from './failure-page.js';

startFailurePage(document);
